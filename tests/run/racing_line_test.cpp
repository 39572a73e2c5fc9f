#include "run/racing_line.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Vec3;

namespace {

// Markers as a level carries them: sorted by z, two sharing a z where the line steps sideways.
const std::vector<Vec3> kLine = {{0, 2, 0}, {0, 2, 10}, {4, 2, 20}, {4, 4, 30}, {8, 4, 30}, {8, 4, 50}};

TEST(RacingLine, FollowsTheMarkersAroundEachPoint) {
  struct Case {
    float z;
    Vec3 expected;
  };
  const Case cases[] = {
      {-5, {0, 2, 0}},                           // before the first marker: the first
      {0, {0, 2, 0}},                            // on it
      {5, {0, 2, 5}},                            // halfway along a straight
      {10, {0, 2, 10}},                          // on an inner marker
      {15, {2, 2, 15}},                          // across a sideways step
      {25, {4, 3, 25}},                          // climbing
      {30, {4, 4, 30}},                          // two markers at one z: the first of them
      {30.5f, {8, 4, 30.5f}}, {50, {8, 4, 50}},  // the last
      {80, {8, 4, 50}},                          // beyond it: the last
  };
  for (const Case& c : cases) {
    const Vec3 at = game::RacingLineAt(kLine, c.z);
    EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << "z " << c.z;
    EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << "z " << c.z;
    EXPECT_NEAR(at.z, c.expected.z, 1e-5f) << "z " << c.z;
  }
}

TEST(RacingLine, WithoutMarkersIsTheCourseAxisAndOneMarkerIsEverywhere) {
  const Vec3 none = game::RacingLineAt({}, 12);
  EXPECT_EQ(none, Vec3(0, 0, 12));
  for (float z : {-3.0f, 7.0f, 40.0f}) EXPECT_EQ(game::RacingLineAt({{1, 3, 7}}, z), Vec3(1, 3, 7)) << z;
}

}  // namespace
