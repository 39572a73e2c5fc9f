// Process-wide settings every test program starts with, set before main() so
// that they reach the libraries (and the executables some tests start) the
// same way however the tests are run: through ctest, by hand or in a debugger.
//
// - Silent audio: no test needs a sound card.
// - The software GL driver rasterises on the calling thread and keeps no shader
//   cache on disk, so no driver threads are still alive when the leak checker
//   stops the process at exit, and no test writes outside its own folders.
//
// A value already in the environment wins, so a developer can still choose.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
