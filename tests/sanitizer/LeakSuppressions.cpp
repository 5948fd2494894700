// Allocations that system libraries keep for the life of the process when
// SDL starts its subsystems (D-Bus, under a display); not ours to free.
// Every other leak still fails the tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
