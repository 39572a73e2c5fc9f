#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "race_world.h"
#include "run/finish_line.h"
#include "run/water.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

// Every course kind has its winners and its designed losers: the low roof stops flyers over the
// water and the walls, the water drowns all but swimmers, the walls stop all but breakers, and
// the gap of the air course drops every walker and swimmer into the deadly volume below.
struct CourseCase {
  const char* name;
  const char* course;
  DinoType type;
  bool breaker;
  float speed;
  // "" for a win; else what ended the run: the object met, or "drowned".
  const char* loss;
  // A flyer's finger dragged up (+) or down (-) once at the start, then resting on the screen.
  float drag = 0;
};
void PrintTo(const CourseCase& c, std::ostream* os) {
  *os << c.name;
}

class Course : public ::testing::TestWithParam<CourseCase> {};

TEST_P(Course, RacedStraightAheadItEndsAsDesigned) {
  const CourseCase& c = GetParam();
  RaceWorld r(0);
  SceneObject* course = r.StartCourse(c.course, c.type, c.speed, c.breaker);
  ASSERT_NE(course, nullptr) << c.course;
  r.Race();
  r.stick->delta = {0, c.drag};
  // No run lasts for ever: every course ends well within this.
  for (int frame = 0; frame < 50 * 20 && r.w.game->state() == States::Playing; ++frame) r.Step();
  const bool drowned = course->GetComponentInChildren<Water>() &&
                       course->GetComponentInChildren<Water>()->isTriggered();
  const std::string loss = c.loss;
  if (loss.empty()) {
    EXPECT_EQ(r.w.game->state(), States::Win);
    EXPECT_TRUE(course->GetComponentInChildren<FinishLine>()->isTriggered());
    EXPECT_EQ(r.probe->Count("Obstacle"), 0) << r.probe->First("Obstacle");
    EXPECT_FALSE(drowned);
  } else {
    EXPECT_EQ(r.w.game->state(), States::Lose);
    EXPECT_FALSE(course->GetComponentInChildren<FinishLine>()->isTriggered());
    if (loss == "drowned") {
      EXPECT_TRUE(drowned);
      EXPECT_EQ(r.probe->Count("Obstacle"), 0) << r.probe->First("Obstacle");
    } else {
      EXPECT_FALSE(drowned);
      EXPECT_EQ(r.probe->First("Obstacle"), loss);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Course,
    ::testing::Values(
        CourseCase{"WaterSwimmerWins", "Maps/TestWater", DinoType::Swim, false, 9, ""},
        CourseCase{"WaterWalkerDrowns", "Maps/TestWater", DinoType::Walk, false, 9, "drowned"},
        CourseCase{"WaterBreakerDrowns", "Maps/TestWater", DinoType::Walk, true, 8, "drowned"},
        CourseCase{"WaterFlyerHitsTheRoof", "Maps/TestWater", DinoType::Fly, false, 12.5f, "Curtain"},
        CourseCase{"WallsBreakerWins", "Maps/TestWalls", DinoType::Walk, true, 8, ""},
        CourseCase{"WallsBoostedBreakerWins", "Maps/TestWalls", DinoType::Walk, true, 32, ""},
        CourseCase{"WallsWalkerDiesOnTheWall", "Maps/TestWalls", DinoType::Walk, false, 9, "Solid"},
        CourseCase{"WallsSwimmerDiesOnTheWall", "Maps/TestWalls", DinoType::Swim, false, 9, "Solid"},
        CourseCase{"WallsFlyerHitsTheRoof", "Maps/TestWalls", DinoType::Fly, false, 12.5f, "Curtain"},
        CourseCase{"AirFlyerWins", "Maps/TestAir", DinoType::Fly, false, 12.5f, ""},
        CourseCase{"AirFlyerClimbingAtTheClampWins", "Maps/TestAir", DinoType::Fly, false, 13, "", 60},
        CourseCase{"AirFlyerDivingAtTheClampFalls", "Maps/TestAir", DinoType::Fly, false, 13, "DeadlyVolume",
                   -60},
        CourseCase{"WaterFlyerDivingUnderTheRoofDrowns", "Maps/TestWater", DinoType::Fly, false, 13,
                   "drowned", -60},
        CourseCase{"WallsFlyerClimbingHitsTheRoof", "Maps/TestWalls", DinoType::Fly, false, 13, "Curtain", 60},
        CourseCase{"AirWalkerFallsIntoTheGap", "Maps/TestAir", DinoType::Walk, false, 9, "DeadlyVolume"},
        CourseCase{"AirSwimmerFallsIntoTheGap", "Maps/TestAir", DinoType::Swim, false, 9, "DeadlyVolume"},
        CourseCase{"FirstCourseWalkerWins", "Maps/Map0", DinoType::Walk, false, 9, ""}),
    [](const ::testing::TestParamInfo<CourseCase>& i) { return std::string(i.param.name); });

}  // namespace
