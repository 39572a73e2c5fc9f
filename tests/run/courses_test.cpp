#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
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
  const bool drowned =
      course->GetComponentInChildren<Water>() && course->GetComponentInChildren<Water>()->isTriggered();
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
        CourseCase{"AirFlyerClimbingAtTheClampFliesOffTheCourse", "Maps/TestAir", DinoType::Fly, false, 13,
                   "Ceiling", 60},
        CourseCase{"AirFlyerDivingAtTheClampFalls", "Maps/TestAir", DinoType::Fly, false, 13, "DeadlyVolume",
                   -60},
        CourseCase{"WaterFlyerDivingUnderTheRoofDrowns", "Maps/TestWater", DinoType::Fly, false, 13,
                   "drowned", -60},
        CourseCase{"WallsFlyerClimbingHitsTheRoof", "Maps/TestWalls", DinoType::Fly, false, 13, "Curtain",
                   60},
        CourseCase{"AirWalkerFallsIntoTheGap", "Maps/TestAir", DinoType::Walk, false, 9, "DeadlyVolume"},
        CourseCase{"AirSwimmerFallsIntoTheGap", "Maps/TestAir", DinoType::Swim, false, 9, "DeadlyVolume"},
        CourseCase{"FirstCourseWalkerWins", "Maps/Map0", DinoType::Walk, false, 9, ""}),
    [](const ::testing::TestParamInfo<CourseCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

void Collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
  if (o.name == name) out.push_back(&o);
  for (Transform* t : o.transform().children()) Collect(t->sceneObject(), name, out);
}

}  // namespace

// What every course promises: it runs along +Z from the start, a deadly volume lies under all
// of its floors (falling off ends the run), and its finish line lies ahead.
TEST(CourseLayout, EveryCourseRunsAlongZOverADeadlyVolumeToItsFinish) {
  for (const char* path : {"Maps/Map0", "Maps/TestWater", "Maps/TestWalls", "Maps/TestAir"}) {
    SCOPED_TRACE(path);
    RaceWorld r(0);
    SceneObject* course = r.Place(path, {0, 0, 0});
    ASSERT_NE(course, nullptr);
    std::vector<SceneObject*> volumes, floors, finishes;
    Collect(*course, "DeadlyVolume", volumes);
    Collect(*course, "Floor", floors);
    Collect(*course, "FinishLine", finishes);
    ASSERT_EQ(volumes.size(), 1u);
    ASSERT_EQ(finishes.size(), 1u);
    ASSERT_FALSE(floors.empty());
    SceneObject* volume = volumes[0];
    EXPECT_EQ(volume->tag, "Obstacle");
    auto* box = volume->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    const Vec3 centre = volume->transform().position() + box->center;
    const Vec3 half = box->size * volume->transform().lossyScale() * 0.5f;
    float lastZ = 0;
    for (SceneObject* f : floors) {
      const Vec3 p = f->transform().position();
      const Vec3 s = f->transform().lossyScale();
      EXPECT_GT(p.y - s.y, centre.y + half.y) << f->transform().parent()->sceneObject().name;
      EXPECT_LT(std::abs(p.x - centre.x) + s.x, half.x);
      EXPECT_LT(std::abs(p.z - centre.z) + s.z, half.z);
      lastZ = std::max(lastZ, p.z + s.z / 2);
    }
    const Vec3 finish = finishes[0]->transform().position();
    EXPECT_GT(finish.z, 20.0f) << "the finish lies ahead, along +Z";
    EXPECT_LT(finish.z, lastZ) << "on a floor";
    EXPECT_NEAR(finish.x, 0.0f, 1e-4f);
  }
}
