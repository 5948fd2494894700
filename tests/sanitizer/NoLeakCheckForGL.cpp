// Linked into the GL test program only: Mesa's driver keeps allocations
// for the life of the process, which LeakSanitizer reports as leaks. The
// logic tests keep leak detection on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
