// Linked into the GL test program only. Mesa's software rasterizer starts a
// thread per core for each context it makes: every GL test, and every game
// an end-to-end test starts, would ask for the whole machine, and ctest
// running them side by side would oversubscribe it many times over. Each
// gets a fixed few instead, and ctest reserves as many processors for each
// GL test (tests/CMakeLists.txt). Set before main, so before any context;
// the games the tests start inherit it. A value already in the environment
// is kept.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool g_bounded = setenv("LP_NUM_THREADS", HARROWTONE_RASTERIZER_THREADS, 0) == 0;

}  // namespace
