// Process-wide settings every test program starts with, set before main() so
// that they reach the libraries (and the executables some tests start) the
// same way however the tests are run: through ctest, by hand or in a debugger.
//
// - Silent audio: no test needs a sound card.
// - The software GL driver rasterises on the calling thread and keeps no shader
//   cache on disk, so no driver threads are still alive when the leak checker
//   stops the process at exit, and no test writes outside its own folders.
// - Under STRANDSAUR_CI=1 a skipped test fails: a test skips where the machine
//   lacks something (no GL, no font, no audio driver), and a green CI run must
//   mean that the whole suite ran, not that a missing package hid part of it.
//
// A value already in the environment wins, so a developer can still choose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

/// Turns each skipped test into a failed one. It sees a test's end before the
/// result printer does (end events go to the listeners last added first), so
/// the printed verdict and the exit status already count the failure.
class SkipsFail : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo& test) override {
    if (test.result()->Skipped()) ADD_FAILURE() << "skipped under STRANDSAUR_CI=1, where every test must run";
  }
};

struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const char* ci = std::getenv("STRANDSAUR_CI");
    if (ci != nullptr && std::strcmp(ci, "1") == 0)
      testing::UnitTest::GetInstance()->listeners().Append(new SkipsFail);
  }
};

const TestEnvironment kTestEnvironment;

}  // namespace
