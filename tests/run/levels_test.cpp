#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "frame/resources_manager.h"
#include "platform/physics/collider.h"
#include "race_world.h"
#include "run/breakable_object.h"
#include "run/finish_line.h"
#include "run/hazard.h"
#include "run/racing_line.h"
#include "run/water.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

// The twenty levels, each raced by a dinosaur that should win it and (from the third on) by one
// that should lose it for the reason the course is built around: the low roof for flyers, the
// water for non-swimmers, the walls for non-breakers, the gaps for walkers and swimmers.
struct LevelCase {
  int level;
  DinoType type;
  bool breaker;
  float speed;
  const char* loss;  // "" for a win; else the object that ended the run, or "drowned"
};
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "Map" << c.level;
}

std::string Name(const LevelCase& c) {
  const char* type = c.type == DinoType::Fly ? "Flyer" : c.type == DinoType::Swim ? "Swimmer" : "Walker";
  return "Map" + std::to_string(c.level) + (c.breaker ? "Breaker" : type) + (*c.loss ? "Loses" : "Wins");
}

class Level : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Level, RacedAlongItsLineItEndsAsDesigned) {
  const LevelCase& c = GetParam();
  const std::string path = "Maps/Map" + std::to_string(c.level);
  RaceWorld r(0);
  SceneObject* course = r.StartCourse(path, c.type, c.speed, c.breaker);
  ASSERT_NE(course, nullptr) << path;
  ASSERT_NE(course->GetComponent<Map>(), nullptr);
  const std::vector<Vec3> line = game::RacingLinePoints(*course);
  ASSERT_GE(line.size(), 2u) << "a racing line to follow";
  r.Race();
  // A flyer's finger keeps it at the line's height (the controller turns each drag into a
  // climb or dive offset, kept within its clamp); a walker's or swimmer's thumb keeps it on the
  // line's x.
  Vec2 offset{0, 0};
  const float clamp = std::abs(r.mc->clampMultiplier);
  for (int frame = 0; frame < 50 * 40 && r.w.game->state() == States::Playing; ++frame) {
    const Vec3 p = r.Position();
    const Vec3 target = game::RacingLineAt(line, p.z + 3);
    if (c.type == DinoType::Fly) {
      const Vec2 want{std::clamp(0.5f * (target.x - p.x), -clamp, clamp),
                      std::clamp(0.5f * (target.y - p.y), -clamp, clamp)};
      r.stick->delta = {(want.x - offset.x) * r.mc->sensibilityX, (want.y - offset.y) * r.mc->sensibilityY};
      offset = want;
    } else {
      const float steer = 0.6f * (target.x - p.x) - 2.5f * r.body->transform().forward().x;
      r.stick->input = {std::clamp(steer, -1.0f, 1.0f), 0};
    }
    r.Step();
  }
  const std::vector<Water*> pools = course->GetComponentsInChildren<Water>();
  const bool drowned = std::any_of(pools.begin(), pools.end(), [](Water* w) { return w->isTriggered(); });
  const std::string loss = c.loss;
  const Vec3 at = r.Position();
  if (loss.empty()) {
    EXPECT_EQ(r.w.game->state(), States::Win) << "ended at " << at.x << ", " << at.y << ", " << at.z
                                              << " after meeting " << r.probe->First("Obstacle");
    EXPECT_TRUE(course->GetComponentInChildren<FinishLine>()->isTriggered());
    EXPECT_EQ(r.probe->Count("Obstacle"), 0) << r.probe->First("Obstacle");
    EXPECT_FALSE(drowned);
  } else {
    EXPECT_EQ(r.w.game->state(), States::Lose) << "ended at " << at.z;
    EXPECT_FALSE(course->GetComponentInChildren<FinishLine>()->isTriggered());
    if (loss == "drowned") {
      EXPECT_TRUE(drowned) << "met " << r.probe->First("Obstacle");
      EXPECT_EQ(r.probe->Count("Obstacle"), 0) << r.probe->First("Obstacle");
    } else {
      EXPECT_FALSE(drowned);
      EXPECT_EQ(r.probe->First("Obstacle"), loss) << "ended at " << at.z;
    }
  }
}

// Roster speeds: walker 9.5, flyer 12, swimmer 9, breaker 8 (the dinosaurs the first paintings
// summon: only resistance, speed and health are open on the first five levels).
constexpr float kWalk = 9.5f, kFly = 12, kSwim = 9, kBreak = 8;
constexpr DinoType W = DinoType::Walk, F = DinoType::Fly, S = DinoType::Swim;

INSTANTIATE_TEST_SUITE_P(
    All, Level,
    ::testing::Values(LevelCase{0, W, false, kWalk, ""}, LevelCase{0, F, false, kFly, ""},
                      LevelCase{0, S, false, kSwim, ""}, LevelCase{1, W, false, kWalk, ""},
                      LevelCase{1, F, false, kFly, ""}, LevelCase{1, S, false, kSwim, ""},
                      LevelCase{2, W, false, kWalk, ""}, LevelCase{2, F, false, kFly, "Curtain"},
                      LevelCase{3, F, false, kFly, ""}, LevelCase{3, W, false, kWalk, "DeadlyVolume"},
                      LevelCase{4, W, false, kWalk, ""}, LevelCase{4, F, false, kFly, "Curtain"},
                      LevelCase{5, S, false, kSwim, ""}, LevelCase{5, W, false, kWalk, "drowned"},
                      LevelCase{6, W, true, kBreak, ""}, LevelCase{6, W, false, kWalk, "Solid"},
                      LevelCase{7, F, false, kFly, ""}, LevelCase{7, S, false, kSwim, "DeadlyVolume"},
                      LevelCase{8, W, false, kWalk, ""}, LevelCase{8, F, false, kFly, "Curtain"},
                      LevelCase{9, S, false, kSwim, ""}, LevelCase{9, F, false, kFly, "Curtain"},
                      LevelCase{10, W, true, kBreak, ""}, LevelCase{10, S, false, kSwim, "Solid"},
                      LevelCase{11, F, false, kFly, ""}, LevelCase{11, W, false, kWalk, "DeadlyVolume"},
                      LevelCase{12, W, false, kWalk, ""}, LevelCase{12, F, false, kFly, "Curtain"},
                      LevelCase{13, S, false, kSwim, ""}, LevelCase{13, W, false, kWalk, "drowned"},
                      LevelCase{14, W, true, kBreak, ""}, LevelCase{14, W, false, kWalk, "Solid"},
                      LevelCase{15, F, false, kFly, ""}, LevelCase{15, W, false, kWalk, "DeadlyVolume"},
                      LevelCase{16, W, false, kWalk, ""}, LevelCase{16, F, false, kFly, "Curtain"},
                      LevelCase{17, S, false, kSwim, ""}, LevelCase{17, W, true, kBreak, "drowned"},
                      LevelCase{18, W, true, kBreak, ""}, LevelCase{18, F, false, kFly, "Curtain"},
                      LevelCase{19, F, false, kFly, ""}, LevelCase{19, S, false, kSwim, "DeadlyVolume"}),
    [](const ::testing::TestParamInfo<LevelCase>& i) { return Name(i.param); });

// The shipped catalogue plays every level in order, and each level's root says its kind.
TEST(LevelCatalogue, ListsTheTwentyLevelsInOrderEachWithItsKind) {
  game_test::UseShippedContent();
  RegisterAllComponents();
  const char* kinds[] = {"Walk",  "Walk", "Walk",  "Air",   "Walk",  "Water", "Walls",
                         "Air",   "Walk", "Water", "Walls", "Air",   "Walk",  "Water",
                         "Walls", "Air",  "Walk",  "Water", "Walls", "Air"};
  for (int i = 0; i < 20; ++i) {
    const SceneObject* level = Resources::Load<SceneObject>("Maps/Map" + std::to_string(i));
    ASSERT_NE(level, nullptr) << i;
    const Map* map = level->GetComponent<Map>();
    ASSERT_NE(map, nullptr) << i;
    EXPECT_STREQ(Map::KindName(map->kind), kinds[i]) << "Map" << i;
    // Stamina and force open only after the fifth level: nothing before asks for a swimmer or a
    // breaker.
    if (i < 5) {
      EXPECT_TRUE(map->kind == MapKind::Walk || map->kind == MapKind::Air) << "Map" << i;
    }
  }
}

void Collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
  if (o.name == name) out.push_back(&o);
  for (Transform* t : o.transform().children()) Collect(t->sceneObject(), name, out);
}

// Each level keeps the promises of every course (along +Z from the start, over one deadly
// volume, to a finish line standing on a floor) and carries what its kind is built around:
// pools on water courses, walls on wall courses, gaps and no low roof on air courses, and from
// the third level on a low roof over every ground course to stop flyers.
TEST(LevelLayout, EveryLevelRunsOverADeadlyVolumeToItsFinishWithWhatItsKindNeeds) {
  for (int i = 0; i < 20; ++i) {
    const std::string path = "Maps/Map" + std::to_string(i);
    SCOPED_TRACE(path);
    RaceWorld r(0);
    SceneObject* course = r.Place(path, {0, 0, 0});
    ASSERT_NE(course, nullptr);
    const Map* map = course->GetComponent<Map>();
    ASSERT_NE(map, nullptr);
    std::vector<SceneObject*> volumes, floors, finishes, roofs;
    Collect(*course, "DeadlyVolume", volumes);
    Collect(*course, "Floor", floors);
    Collect(*course, "FinishLine", finishes);
    Collect(*course, "Curtain", roofs);
    ASSERT_EQ(volumes.size(), 1u);
    ASSERT_EQ(finishes.size(), 1u);
    ASSERT_FALSE(floors.empty());
    auto* box = volumes[0]->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    const Vec3 centre = volumes[0]->transform().position() + box->center;
    const Vec3 half = box->size * volumes[0]->transform().lossyScale() * 0.5f;
    // Floors as z spans, to find the gaps between them.
    std::vector<std::pair<float, float>> spans;
    const Vec3 finish = finishes[0]->transform().position();
    bool finishOnAFloor = false;
    for (SceneObject* f : floors) {
      const Vec3 p = f->transform().position();
      const Vec3 s = f->transform().lossyScale();
      EXPECT_GT(p.y - s.y, centre.y + half.y);
      EXPECT_LT(std::abs(p.x - centre.x) + s.x, half.x);
      EXPECT_LT(std::abs(p.z - centre.z) + s.z, half.z);
      spans.push_back({p.z - s.z / 2, p.z + s.z / 2});
      if (std::abs(finish.z - p.z) < s.z / 2 && std::abs(finish.x - p.x) < s.x / 2) finishOnAFloor = true;
    }
    EXPECT_GT(finish.z, 20.0f) << "the finish lies ahead, along +Z";
    EXPECT_TRUE(finishOnAFloor) << "the finish stands on a floor";
    std::sort(spans.begin(), spans.end());
    float widestGap = 0, reach = spans[0].second;
    for (const auto& [from, to] : spans) {
      widestGap = std::max(widestGap, from - reach);
      reach = std::max(reach, to);
    }
    const bool pools = !course->GetComponentsInChildren<Water>().empty();
    const bool walls = !course->GetComponentsInChildren<BreakableObject>().empty();
    EXPECT_EQ(pools, map->kind == MapKind::Water);
    EXPECT_EQ(walls, map->kind == MapKind::Walls);
    if (map->kind == MapKind::Air) {
      EXPECT_GT(widestGap, 5.0f) << "a gap no walker jumps";
      EXPECT_TRUE(roofs.empty()) << "nothing stops a flyer";
    } else {
      EXPECT_LT(widestGap, 0.5f) << "ground courses have no gaps";
      if (i >= 2) {
        EXPECT_FALSE(roofs.empty()) << "a low roof stops flyers";
      }
    }
  }
}

// Whatever the finger does, every level ends: a dinosaur left alone, or a flyer whose finger
// steers it up or sideways as far as the controller lets it, never wins a level its kind is built
// to stop, and a flyer steered away from the course loses there, with "off the course" for a
// cause, instead of flying on for ever (or over the finish from any height).
struct AloneCase {
  const char* name;
  DinoType type;
  bool breaker;
  float speed;
  Vec2 drag;  // the finger's movement once at the start, then resting on the screen
};
void PrintTo(const AloneCase& c, std::ostream* os) {
  *os << c.name;
}

bool KindStops(int level, MapKind kind, const AloneCase& c) {
  if (level < 2) return false;  // the first two levels are there to be won by every dinosaur
  switch (kind) {
    case MapKind::Air:
      return c.type != DinoType::Fly;
    case MapKind::Water:
      return c.type != DinoType::Swim;
    case MapKind::Walls:
      return !(c.type == DinoType::Walk && c.breaker);
    default:
      return c.type == DinoType::Fly;
  }
}

class LevelWhateverTheInput : public ::testing::TestWithParam<AloneCase> {};

TEST_P(LevelWhateverTheInput, EndsAsItsKindSays) {
  const AloneCase& c = GetParam();
  const bool steered = c.drag.x != 0 || c.drag.y != 0;
  for (int i = 0; i < 20; ++i) {
    const std::string path = "Maps/Map" + std::to_string(i);
    SCOPED_TRACE(path);
    RaceWorld r(0);
    SceneObject* course = r.StartCourse(path, c.type, c.speed, c.breaker);
    ASSERT_NE(course, nullptr);
    const MapKind kind = course->GetComponent<Map>()->kind;
    r.Race();
    r.stick->delta = c.drag;
    for (int frame = 0; frame < 50 * 40 && r.w.game->state() == States::Playing; ++frame) r.Step();
    if (KindStops(i, kind, c)) {
      EXPECT_NE(r.w.game->state(), States::Win) << "won it, ended at z " << r.Position().z;
    }
    if (steered) {
      EXPECT_EQ(r.w.game->state(), States::Lose)
          << "still flying at " << r.Position().y << " m, z " << r.Position().z;
      // Over a ground course the low roof may come first; else the bounds.
      const bool roof = kind != MapKind::Air && i >= 2 && r.player->deathBy() == "Curtain";
      EXPECT_TRUE(roof || r.player->deathCause() == DeathCause::OffCourse) << "met " << r.player->deathBy();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roster, LevelWhateverTheInput,
    ::testing::Values(AloneCase{"FlyerLeftAlone", DinoType::Fly, false, 12, {0, 0}},
                      AloneCase{"FastFlyerLeftAlone", DinoType::Fly, false, 13, {0, 0}},
                      AloneCase{"WalkerLeftAlone", DinoType::Walk, false, 9.5f, {0, 0}},
                      AloneCase{"SwimmerLeftAlone", DinoType::Swim, false, 9, {0, 0}},
                      AloneCase{"BreakerLeftAlone", DinoType::Walk, true, 8, {0, 0}},
                      AloneCase{"FlyerClimbing", DinoType::Fly, false, 12, {0, 150}},
                      AloneCase{"FlyerTurningRight", DinoType::Fly, false, 13, {150, 0}},
                      AloneCase{"FlyerTurningLeftAndUp", DinoType::Fly, false, 12, {-150, 40}}),
    [](const ::testing::TestParamInfo<AloneCase>& i) { return std::string(i.param.name); });

}  // namespace
