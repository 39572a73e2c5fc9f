#include "base/level_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game;

TEST(LevelRecord, StarsComeFromTheTimeAgainstTheParWithTheirBoundariesIncluded) {
  const struct {
    float seconds, par;
    int stars;
  } cases[] = {
      {5, 10, 3},       // faster than the par
      {10, 10, 3},      // on the par
      {20, 10, 3},      // the last time of three stars
      {20.01f, 10, 2},  // just past it
      {35, 10, 2},      // the last time of two
      {35.01f, 10, 1},  // just past it
      {500, 10, 1},     // a win is a win
      {7, 0, 1},        // a level without a par
      {7, -3, 1},      {7, std::numeric_limits<float>::quiet_NaN(), 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StarsFor(c.seconds, c.par), c.stars) << c.seconds << " s on par " << c.par;
}
