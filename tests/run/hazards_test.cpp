/*
 * Runs a player through race hazards in a simulated world and checks who is touched, who dies and
 * what each piece does afterwards. A typical test places a piece, takes a step, starts the player
 * with a type and a speed, sets the stick and advances simulated time. It then compares the
 * contact probe, the world's log and the player's death record with the expected outcome.
 * Positions and waiting times are chosen together, so changing a speed, a distance or a duration
 * usually means working out the others again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "race_world.h"
#include "run/breakable_object.h"
#include "run/flame_cycle.h"
#include "run/hazard.h"
#include "run/obstacle.h"
#include "run/turret_flame.h"
#include "run/water.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

// In units per second. The waits below depend on it: 2.5 s of running covers about 25 units,
// enough to leave a piece placed at z = 6 well behind.
constexpr float kSpeed = 10;

// Looks at direct children only and returns the first match, or null when there is none. The wall
// tests rely on that null to tell that a part has been removed or not yet created.
SceneObject* Child(SceneObject* root, const std::string& name) {
  for (Transform* t : root->transform().children())
    if (t->sceneObject().name == name) return &t->sceneObject();
  return nullptr;
}

float YawOf(const SceneObject* o) {
  return o->transform().eulerAngles().y;
}

/// How many times the level was lost so far.
int Losses(const RaceWorld& r) {
  int n = 0;
  // The whole line has to match, so other state changes do not count. Clearing the world's log
  // also sets this count back to zero.
  for (const std::string& line : r.w.world.log()) n += line == "[Game] state Lose" ? 1 : 0;
  return n;
}

}  // namespace

// ---- Deadly contacts --------------------------------------------------------------------------

struct DeadlyCase {
  const char* name;
  const char* piece;
  Vec3 at;
  float ground;      // length of the ground from z = -20
  DeathCause cause;  // what the lose screen is told
  const char* by;    // the deadly object the player names
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const DeadlyCase& c, std::ostream* os) {
  *os << c.name;
}

class HazardDeadly : public ::testing::TestWithParam<DeadlyCase> {};

// A walker running down +Z through the piece meets exactly one deadly ("Obstacle") contact:
// one collider of the piece kills, nothing of it kills twice, and the level is lost once, with
// the piece's own cause of death.
TEST_P(HazardDeadly, AWalkerRunningThroughMeetsExactlyOneDeadlyContact) {
  const DeadlyCase& c = GetParam();
  RaceWorld r(c.ground);
  // A fatal check, since without the piece the run would meet nothing and every later failure
  // would mislead.
  ASSERT_NE(r.Place(c.piece, c.at), nullptr) << c.piece;
  r.Step();
  r.Run(DinoType::Walk, kSpeed);
  r.stick->input = {0, 1};
  // A piece at z = 6 is reached after about 0.6 s. The rest of the wait gives a second collider of
  // the same piece time to show up in the count.
  r.StepSeconds(2.5f);
  EXPECT_EQ(r.probe->Count("Obstacle"), 1);
  r.StepSeconds(1.0f);  // the loss follows the death
  EXPECT_FALSE(r.player->isAlive);
  EXPECT_FALSE(r.mc->canMove);
  EXPECT_TRUE(r.rb->isKinematic) << "frozen where it died";
  // Checked after the extra second, so a loss reported twice for one death would be seen here.
  EXPECT_EQ(Losses(r), 1);
  EXPECT_EQ(r.w.game->state(), States::Lose);
  EXPECT_EQ(r.player->deathCause(), c.cause);
  EXPECT_EQ(r.player->deathBy(), c.by);
}

// The ground starts at z = -20, so a length of 28 ends it at z = 8: the walker steps off after
// about 0.8 s and falls towards the volume at y = -12. The other pieces stand on ground that
// reaches z = 380. The expected killer can be a part of the piece, as with the turret, where it is
// FlameZone. Case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pieces, HazardDeadly,
    ::testing::Values(
        DeadlyCase{"Obstacle", "Course/Obstacle", {0, 0, 6}, 400, DeathCause::HitObstacle, "Obstacle"},
        DeadlyCase{"SpikeBall", "Course/SpikeBall", {0, 0, 6}, 400, DeathCause::HitObstacle, "SpikeBall"},
        DeadlyCase{"BurningFlame", "Course/FlameTurret", {0, 0, 6}, 400, DeathCause::Burnt, "FlameZone"},
        DeadlyCase{"FallingOffTheCourse",
                   "Course/DeadlyVolume",
                   {0, -12, 0},
                   28,
                   DeathCause::FellOff,
                   "DeadlyVolume"}),
    [](const ::testing::TestParamInfo<DeadlyCase>& i) { return std::string(i.param.name); });

TEST(Hazard, AFlameThatIsOutKillsNobodyAndBurnsAgainOnItsCycle) {
  RaceWorld r;
  SceneObject* turret = r.Place("Course/FlameTurret", {0, 0, 0.2f});
  ASSERT_NE(turret, nullptr);
  auto* cycle = turret->GetComponent<FlameCycle>();
  auto* flame = turret->GetComponent<TurretFlame>();
  ASSERT_TRUE(cycle && flame && flame->ColFlame.Get());
  // One cycle is now 1.5 s. The checks fall at about 0.3 s (burning), 0.8 s (out) and 1.6 s, which
  // is 0.1 s into the second burn.
  cycle->onSeconds = 0.5f;
  cycle->offSeconds = 1.0f;
  r.Step();
  r.Run(DinoType::Walk, 0);  // stands inside the flame's reach
  r.StepSeconds(0.3f);
  EXPECT_TRUE(cycle->burning());
  EXPECT_TRUE(flame->ColFlame->sceneObject().activeSelf());
  EXPECT_EQ(r.probe->Count("Obstacle"), 1);
  r.StepSeconds(0.5f);  // out
  EXPECT_FALSE(cycle->burning());
  EXPECT_FALSE(flame->ColFlame->sceneObject().activeSelf());
  EXPECT_EQ(r.probe->Count("Obstacle"), 1);
  // The player has not moved, so the second contact can come only from the flame's collider being
  // switched on again. The probe counts contacts, not deaths.
  r.StepSeconds(0.8f);  // lit again over the one standing in it
  EXPECT_TRUE(cycle->burning());
  EXPECT_EQ(r.probe->Count("Obstacle"), 2);
}

// What the cycle says of a moment ahead is what it does when that moment comes, its offset
// included: a bot timing its pass on the forecast meets the flame as forecast.
TEST(Hazard, FlameCycleForetellsWhenItBurns) {
  RaceWorld r;
  SceneObject* turret = r.Place("Course/FlameTurret", {0, 0, 0.2f});
  ASSERT_NE(turret, nullptr);
  auto* cycle = turret->GetComponent<FlameCycle>();
  ASSERT_NE(cycle, nullptr);
  cycle->onSeconds = 0.5f;
  cycle->offSeconds = 1.0f;
  // A non-zero offset shifts the cycle against the world's clock, so a forecast that left it out
  // would disagree with the flame.
  cycle->offsetSeconds = 0.2f;
  r.Step();
  // Half-second steps from a quarter second on: never on the edge of a change.
  std::vector<bool> forecast;
  // The eight samples run from 0.25 s to 3.75 s ahead, more than two full cycles of 1.5 s. All are
  // taken before time moves on, so each is a real prediction.
  for (int k = 0; k < 8; ++k) forecast.push_back(cycle->BurningIn(0.25f + 0.5f * static_cast<float>(k)));
  // Both answers must occur, otherwise a cycle stuck in one state would pass the comparison below.
  ASSERT_NE(std::count(forecast.begin(), forecast.end(), true), 0);
  ASSERT_NE(std::count(forecast.begin(), forecast.end(), false), 0);
  r.StepSeconds(0.25f);
  // The check comes before the step, which keeps round k at 0.25 + 0.5 k seconds after the
  // forecast, the moment that sample k spoke of.
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(cycle->burning(), forecast[static_cast<std::size_t>(k)]) << "half second " << k;
    r.StepSeconds(0.5f);
  }
}

// ---- Water ------------------------------------------------------------------------------------

TEST(Hazard, WaterDrownsEveryKindButASwimmerAndLogsEveryCollider) {
  struct Case {
    DinoType type;
    bool drowns;
  };
  for (Case c : {Case{DinoType::Walk, true}, Case{DinoType::Fly, true}, Case{DinoType::Swim, false}}) {
    // Each kind gets its own world, so a pool already triggered or a player already dead cannot
    // affect the next case.
    RaceWorld r;
    SceneObject* pool = r.Place("Course/Water", {0, 0, 4});
    ASSERT_NE(pool, nullptr);
    auto* water = pool->GetComponent<Water>();
    r.Step();
    r.Run(c.type, 0);
    // From here on the log holds only what the drop into the pool causes, which the log checks and
    // the loss count rely on.
    r.w.world.ClearLog();
    // The pool covers z = 4 to 16, so this is the middle of its length.
    r.rb->SetPosition({0, 0.5f, 10});  // dropped into the pool
    r.Step(3);
    EXPECT_EQ(water->isTriggered(), c.drowns) << static_cast<int>(c.type);
    // Expected for the swimmer as well: the water logs whatever enters it, even when it does not
    // trigger. The text must match the logged line exactly, spelling included.
    EXPECT_TRUE(r.w.world.Logged("-------- Triggred !! "));
    EXPECT_TRUE(r.w.world.Logged("MvtController"));
    // The trigger shows within three steps, but the death and the loss are given a further second.
    r.StepSeconds(1.0f);
    EXPECT_EQ(r.player->isAlive, !c.drowns);
    EXPECT_EQ(Losses(r), c.drowns ? 1 : 0);
    EXPECT_EQ(r.player->deathCause(), c.drowns ? DeathCause::Drowned : DeathCause::None);
  }
}

TEST(Hazard, ASwimmerCrossesTheWholePoolAndTheWaterStillDrownsAWalkerAfterwards) {
  RaceWorld r;
  SceneObject* pool = r.Place("Course/Water", {0, 0, 4});
  ASSERT_NE(pool, nullptr);
  auto* water = pool->GetComponent<Water>();
  r.Step();
  r.Run(DinoType::Swim, kSpeed);
  r.stick->input = {0, 1};
  r.StepSeconds(2.5f);
  // The far edge is at z = 16, so the swimmer has left the water before its kind changes.
  EXPECT_GT(r.Position().z, 16.0f);
  EXPECT_FALSE(water->isTriggered());
  // Changed on the running player. The water has to look at the kind on the new contact and must
  // not remember that this player once passed as a swimmer.
  r.dino->dinoType = DinoType::Walk;
  r.stick->input = {0, -1};  // back through the same water
  // At full speed the player turns at about z = 25, and one second back brings it to about z = 15,
  // just inside the far edge.
  r.StepSeconds(1.0f);
  EXPECT_TRUE(water->isTriggered());
}

// A swimmer's body rides low while it is over the pool and comes back up past it; the body the
// physics moves (the controller) keeps its height. A walker's body is not lowered: it drowns.
TEST(Hazard, ASwimmerRidesLowInThePoolAndComesBackUpPastIt) {
  struct Case {
    DinoType type;
    float lowest;  // the model's local height a metre into the pool
  };
  for (Case c : {Case{DinoType::Swim, -0.3f}, Case{DinoType::Walk, 0.0f}}) {
    RaceWorld r;
    SceneObject* pool = r.Place("Course/Water", {0, 0, 4});  // over z = 4 .. 16
    ASSERT_NE(pool, nullptr);
    r.Step();
    r.Run(c.type, kSpeed);
    r.stick->input = {0, 1};
    const float ride = r.Position().y;
    // The cap of 600 steps, 12 s at 0.02 s each, ends the wait for a player that never gets to z =
    // 12, as may happen to a walker that drowns on the way.
    for (int i = 0; i < 600 && r.Position().z < 12; ++i) r.Step();
    EXPECT_NEAR(r.dino->transform().localPosition().y, c.lowest, 0.01f) << static_cast<int>(c.type);
    // The remaining checks need a player that gets through the pool.
    if (c.type != DinoType::Swim) continue;
    EXPECT_NEAR(r.Position().y, ride, 0.05f) << "the controller swims at its riding height";
    // z = 22 is 6 units past the far edge, which leaves the body room to rise again.
    for (int i = 0; i < 600 && r.Position().z < 22; ++i) r.Step();
    // An exact comparison: the height must return to zero itself and leave no remainder that could
    // add up over several pools.
    EXPECT_EQ(r.dino->transform().localPosition().y, 0.0f) << "back on land it rides as before";
  }
}

TEST(Hazard, WaterIgnoresCollidersThatAreNotThePlayerButLogsThem) {
  RaceWorld r;
  SceneObject* pool = r.Place("Course/Water", {0, 0, 4});
  ASSERT_NE(pool, nullptr);
  // Falls from y = 3 into the middle of the pool and has a second to get there.
  r.DropCrate({0, 3, 10});
  r.StepSeconds(1.0f);
  EXPECT_TRUE(r.w.world.Logged("Crate"));
  EXPECT_FALSE(pool->GetComponent<Water>()->isTriggered());
}

// ---- Breakable walls --------------------------------------------------------------------------

struct WallCase {
  const char* name;
  bool breaker;
  int hoops;  // boosts taken before the wall: two give four times the speed
};
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class HazardWall : public ::testing::TestWithParam<WallCase> {};

// Four runs cover both kinds of player at 10 and at 40 units per second. At the higher speed a
// 0.02 s step covers 0.8 units, so the fast cases also show that the wall is neither skipped nor
// hit before it can burst.
TEST_P(HazardWall, ABreakerBurstsTheWallUnharmedAndAnyoneElseDiesOnIt) {
  const WallCase& c = GetParam();
  RaceWorld r;
  SceneObject* wall = r.Place("Course/BreakableWall", {0, 0, 12});
  ASSERT_NE(wall, nullptr);
  auto* breakable = wall->GetComponent<BreakableObject>();
  // A counter instead of a flag, so that a break announced twice would fail.
  int breaks = 0;
  breakable->OnBreak().Subscribe([&breaks] { ++breaks; });
  r.Step();
  r.dino->canDestroyWall = c.breaker;
  r.Run(DinoType::Walk, kSpeed);
  for (int i = 0; i < c.hoops; ++i) r.mc->BoostSpeed();
  // Read after the boosts so that every case covers the same 16 units: 1.6 s at speed 10, 0.4 s at
  // speed 40. The wall stands at z = 12.
  const float speed = r.mc->speedPlayer;
  r.stick->input = {0, 1};
  r.StepSeconds(16.0f / speed);  // past the wall's place
  EXPECT_EQ(breakable->isActivated(), c.breaker);
  EXPECT_EQ(breaks, c.breaker ? 1 : 0);
  EXPECT_EQ(r.probe->Count("Obstacle"), c.breaker ? 0 : 1);
  // Breaking removes the solid part and creates the pieces, so these two are checked by existence.
  // The mesh object stays in the tree and is only switched off.
  EXPECT_EQ(Child(wall, "Solid") != nullptr, !c.breaker);
  EXPECT_EQ(Child(wall, "WallPieces") != nullptr, c.breaker);
  EXPECT_EQ(Child(wall, "Mesh")->activeSelf(), !c.breaker);
  if (c.breaker) {
    EXPECT_GT(r.Position().z, 13.0f) << "ran on through the gap";
    EXPECT_TRUE(r.player->isAlive);
    EXPECT_EQ(r.player->deathCause(), DeathCause::None);
  } else {
    EXPECT_LT(r.Position().z, 13.0f) << "stopped at the wall";
    EXPECT_FALSE(r.player->isAlive);
    EXPECT_EQ(r.player->deathCause(), DeathCause::HitWall);
    EXPECT_EQ(r.player->deathBy(), "Solid");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HazardWall,
                         ::testing::Values(WallCase{"BreakerAtBaseSpeed", true, 0},
                                           WallCase{"BreakerAtFourTimesItsSpeed", true, 2},
                                           WallCase{"NonBreaker", false, 0},
                                           WallCase{"NonBreakerAtFourTimesItsSpeed", false, 2}),
                         [](const ::testing::TestParamInfo<WallCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(Hazard, ABreakerReachingTriggerAndWallInOneStepIsNotTouchedByTheWall) {
  RaceWorld r;
  SceneObject* wall = r.Place("Course/BreakableWall", {0, 0, 3});
  ASSERT_NE(wall, nullptr);
  // The break trigger shrunk onto the solid part: both are entered in the same physics step.
  auto* trigger = wall->GetComponent<BoxCollider>();
  // In the wall's own space this spans z = 0 to 1, which is z = 3 to 4 in the world.
  trigger->center = {0, 10, 0.5f};
  trigger->size = {8, 20, 1};
  // The two fields were written directly, so the collider is told of the change before the first
  // physics step uses it.
  trigger->FieldsChanged();
  r.Step();
  r.dino->canDestroyWall = true;
  r.Run(DinoType::Walk, kSpeed);
  r.stick->input = {0, 1};
  r.StepSeconds(1.0f);
  // Must hold first: a player that never reached the wall would also have a contact count of zero.
  ASSERT_TRUE(wall->GetComponent<BreakableObject>()->isActivated());
  EXPECT_EQ(r.probe->Count("Obstacle"), 0);
}

TEST(Hazard, ABrokenWallThrowsItsPiecesDownTheCourseShrinksThemAndIgnoresLaterContacts) {
  RaceWorld r;
  SceneObject* wall = r.Place("Course/BreakableWall", {0, 0, 8});
  ASSERT_NE(wall, nullptr);
  r.Step();
  r.dino->canDestroyWall = true;
  r.Run(DinoType::Walk, kSpeed);
  r.stick->input = {0, 1};
  // Stepping one at a time stops right at the break, while the shake is still on and the pieces
  // are close to where they started. The wall is due after about 0.8 s, well within the 100 steps
  // (2 s).
  for (int i = 0; i < 100 && !wall->GetComponent<BreakableObject>()->isActivated(); ++i) r.Step();
  SceneObject* pieces = Child(wall, "WallPieces");
  ASSERT_NE(pieces, nullptr);
  EXPECT_FLOAT_EQ(r.noise->amplitudeGain, 3.5f);  // the heavy shake
  const std::size_t count = pieces->transform().children().size();
  ASSERT_GT(count, 0u);
  std::vector<float> startZ;
  // Stored in child order. The loop below pairs pieces with these values by index, so it needs the
  // same children in the same order half a second later.
  for (Transform* t : pieces->transform().children()) startZ.push_back(t->position().z);
  r.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(r.noise->amplitudeGain, 0.0f);
  std::size_t i = 0;
  for (Transform* t : pieces->transform().children()) {
    EXPECT_GT(t->position().z, startZ[i++] + 0.3f) << t->sceneObject().name;
    EXPECT_LT(t->localScale().x, 1.0f);
  }
  // Back through the trigger: no second set of pieces.
  r.stick->input = {0, -1};
  // The player is near z = 13 by now. 15 units back take it through the wall's place at z = 8 to
  // about z = -2, and the next 1.5 s bring it through once more.
  r.StepSeconds(1.5f);
  r.stick->input = {0, 1};
  r.StepSeconds(1.5f);
  int sets = 0;
  // Counted by hand because Child stops at the first match and would hide a second set.
  for (Transform* t : wall->transform().children()) sets += t->sceneObject().name == "WallPieces" ? 1 : 0;
  EXPECT_EQ(sets, 1);
  EXPECT_TRUE(Child(wall, "WallPieces")->transform().children().empty()) << "shrunk pieces are gone";
}

// ---- Obstacles --------------------------------------------------------------------------------

TEST(Hazard, TheKeypadFiveExplodesEveryObstacleWithAHeavyShake) {
  RaceWorld r;
  SceneObject* a = r.Place("Course/Obstacle", {0, 0, 10});
  SceneObject* b = r.Place("Course/SwingingObstacle", {0, 0, 20});
  ASSERT_TRUE(a && b);
  r.Step();
  // The key press is seen by the step that follows, so the obstacles are checked only after it.
  r.w.world.Key(Key::Keypad5);
  r.Step();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FLOAT_EQ(r.noise->amplitudeGain, 3.5f);
  r.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(r.noise->amplitudeGain, 0.0f);
}

TEST(Hazard, AFadedObstacleIsHarmlessAndComesBackSolid) {
  RaceWorld r;
  SceneObject* turret = r.Place("Course/FlameTurret", {0, 0, 30});
  ASSERT_NE(turret, nullptr);
  auto* obstacle = turret->GetComponent<Obstacle>();
  auto* flame = turret->GetComponent<TurretFlame>();
  SceneObject* base = Child(turret, "Base");
  r.Step();
  obstacle->DeActivateFade();  // solid already: nothing
  EXPECT_FALSE(obstacle->isFaded);
  obstacle->ActivateFade();
  EXPECT_TRUE(obstacle->isFaded);
  // The flame stops being dangerous as soon as the fade starts, while the colour still needs time
  // to change.
  EXPECT_FALSE(flame->ColFlame->sceneObject().activeSelf());
  Material* m = base->GetComponent<MeshRenderer>()->material();
  EXPECT_EQ(m->GetTag("RenderType"), "Transparent");
  EXPECT_EQ(m->renderQueue(), 3000);
  r.StepSeconds(0.6f);
  EXPECT_NEAR(m->color().a, 0.25f, 1e-3f);
  obstacle->DeActivateFade();
  EXPECT_FALSE(obstacle->isFaded);
  // Likewise on the way back: the collider returns at once, before the alpha has climbed to 1.
  EXPECT_TRUE(flame->ColFlame->sceneObject().activeSelf());
  r.StepSeconds(0.6f);
  EXPECT_NEAR(m->color().a, 1.0f, 1e-3f);
  EXPECT_EQ(m->GetTag("RenderType"), "");
  EXPECT_EQ(m->renderQueue(), -1);
}

TEST(Hazard, ASpikeBallSpinsAndPulsesAboutItsRestScale) {
  RaceWorld r;
  SceneObject* ball = r.Place("Course/SpikeBall", {0, 1.2f, 40});
  ASSERT_NE(ball, nullptr);
  r.Step();
  r.StepSeconds(0.4f);  // about half the pulse (0.8 s)
  // Half of the 0.3 pulse on top of the rest scale of 1 gives 1.15. The tolerance covers the extra
  // frame, as 0.42 s is slightly more than half of 0.8 s.
  EXPECT_NEAR(ball->transform().localScale().x, 1.15f, 0.02f);
  // 0.42 s at 270 degrees per second is 113.4 degrees, short of a full turn, so the angle has not
  // wrapped.
  EXPECT_NEAR(YawOf(ball), 0.42f * 270.0f, 3.0f);  // 21 frames of 0.02 s
  r.StepSeconds(0.8f);
  // 1.22 s in total is 0.42 s into the second 0.8 s, so the scale is near the halfway value again,
  // this time shrinking.
  EXPECT_NEAR(ball->transform().localScale().x, 1.0f + 0.3f * 0.5f, 0.02f) << "on its way back";
}
