// A test program whose one test skips, as a test does where the machine lacks a driver or a
// font: ctest runs it with and without STRANDSAUR_CI=1 (tests/CMakeLists.txt) to show that
// a skip passes on a developer's machine and fails the CI run.
#include <gtest/gtest.h>

TEST(SkipProbe, SkipsAsAMissingDriverWould) {
  GTEST_SKIP() << "the probe always skips";
}
