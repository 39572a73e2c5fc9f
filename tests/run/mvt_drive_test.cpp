#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/math.h"
#include "race_world.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

/// Yaw difference folded into (-180, 180].
float YawDelta(float a, float b) {
  float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
  return d;
}

}  // namespace

// ---- Walking ----------------------------------------------------------------------------------

TEST(MvtDrive, WalkerAtRestWithoutAutoForwardStandsStillAndHoldsNoSpin) {
  RaceWorld r;
  r.rb->constraints = RigidbodyConstraints::None;  // free to spin: only the drive holds it
  r.body->transform().SetRotation(QuatFromEuler({0, 40, 0}));
  r.Step();
  r.Run(DinoType::Walk);
  const Vec3 start = r.Position();
  // A spin left from a knock must not survive the next drive step.
  r.rb->SetAngularVelocity({0, 3, 0});
  r.Step(30);
  EXPECT_NEAR(r.Position().x, start.x, 1e-3f);
  EXPECT_NEAR(r.Position().z, start.z, 1e-3f);
  EXPECT_NEAR(YawDelta(r.Yaw(), 40), 0, 0.01f);
  EXPECT_NEAR(glm::length(r.rb->angularVelocity()), 0, 1e-5f);
  EXPECT_EQ(r.mc->movementInputDirection(), Vec3(0, 0, 0));
}

TEST(MvtDrive, AutoForwardRunsAlongTheBodysOwnForwardAtItsSpeed) {
  RaceWorld r;
  r.body->transform().SetRotation(QuatFromEuler({0, 90, 0}));  // facing +X
  r.mc->autoForward = true;
  r.Step();
  r.Run(DinoType::Walk, 8);
  const Vec3 start = r.Position();
  r.Step(50);  // one second
  const Vec3 moved = r.Position() - start;
  EXPECT_NEAR(moved.x, 8.0f, 0.4f);
  EXPECT_NEAR(moved.z, 0.0f, 0.05f);
  EXPECT_NEAR(YawDelta(r.Yaw(), 90), 0, 0.5f);
}

TEST(MvtDrive, NothingMovesUnlessPlayingMovableAndWithADinosaur) {
  enum class Missing { CanMove, State, Dino };
  for (Missing m : {Missing::CanMove, Missing::State, Missing::Dino}) {
    RaceWorld r;
    r.mc->autoForward = true;
    r.Step();
    r.Run(DinoType::Walk);
    if (m == Missing::CanMove) r.mc->canMove = false;
    if (m == Missing::State) r.w.game->SetState(States::Lose);
    if (m == Missing::Dino) r.summon->currentDino = Ref<Dino>();
    const Vec3 start = r.Position();
    r.Step(20);
    EXPECT_NEAR(glm::length(r.Position() - start), 0, 1e-3f) << static_cast<int>(m);
  }
}

struct TurnCase {
  const char* name;
  float cameraYaw;  // degrees
  Vec2 stick;       // Horizontal, Vertical
  float cap;        // SPEED_ROTATION
  float firstStep;  // yaw after one step, degrees
  float settled;    // yaw once turned
};
void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class MvtDriveTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MvtDriveTurn, TurnsTowardsTheCameraRelativeStickByAtMostTheCapPerStep) {
  const TurnCase& c = GetParam();
  RaceWorld r;
  r.AimCamera({0, c.cameraYaw, 0});
  r.mc->SPEED_ROTATION = c.cap;
  r.Step();
  r.Run(DinoType::Walk);
  r.stick->input = c.stick;
  // Physics steps come before the frame step: the first frame reads the stick, the second
  // frame's drive step turns once.
  r.Step(2);
  EXPECT_NEAR(YawDelta(r.Yaw(), c.firstStep), 0, 0.05f);
  r.Step(20);
  EXPECT_NEAR(YawDelta(r.Yaw(), c.settled), 0, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MvtDriveTurn,
    ::testing::Values(TurnCase{"RightQuarterCappedAt25", 0, {1, 0}, 25, 25, 90},
                      TurnCase{"RightQuarterCappedAt10", 0, {1, 0}, 10, 10, 90},
                      TurnCase{"SmallTurnUnderTheCapIsDoneAtOnce",
                               0,
                               {std::sin(0.26f), std::cos(0.26f)},
                               25,
                               glm::degrees(0.26f),
                               glm::degrees(0.26f)},
                      TurnCase{"LeftQuarterTurnsTheShortWay", 0, {-1, 0}, 25, -25, -90},
                      TurnCase{"StickUpFollowsACameraLookingAlongX", 90, {0, 1}, 25, 25, 90}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

TEST(MvtDrive, WalkingDirectionIsFlatAndOfUnitLengthWhateverTheCameraPitch) {
  RaceWorld r;
  r.AimCamera({35, 0, 0});  // looking down at the course
  r.Step();
  r.Run(DinoType::Swim, 5);
  r.stick->input = {0, 0.4f};
  const Vec3 start = r.Position();
  r.Step(50);
  Vec3 d = r.mc->movementInputDirection();
  EXPECT_NEAR(d.y, 0, 1e-6f);
  EXPECT_NEAR(glm::length(d), 1, 1e-5f);
  // A part deflection still runs at full speed: the direction is normalised.
  EXPECT_NEAR(r.Position().z - start.z, 5.0f, 0.3f);
}

TEST(MvtDrive, AnUnknownDinoTypeIsReportedOnceAndDrivenAsAWalker) {
  RaceWorld r;
  r.Step();
  r.Run(static_cast<DinoType>(7));
  r.stick->input = {0, 1};
  r.w.world.ClearLog();
  const Vec3 start = r.Position();
  r.Step(25);
  int lines = 0;
  for (const auto& l : r.w.world.log()) lines += l.find("dinoType 7") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_NEAR(r.Position().z - start.z, 5.0f, 0.3f);
}

// ---- Flying -----------------------------------------------------------------------------------

TEST(MvtDrive, ARestingFingerKeepsAddingItsLastDeltaUpToTheClamp) {
  RaceWorld r;
  r.rb->useGravity = false;
  r.mc->sensibilityX = 100;
  r.mc->sensibilityY = 50;
  r.mc->clampMultiplier = 0.5f;
  r.Step();
  r.Run(DinoType::Fly);
  r.stick->delta = {10, -5};  // the finger moved once, then rests
  r.Step();
  EXPECT_NEAR(r.mc->position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(r.mc->position().y, -0.1f, 1e-5f);
  r.Step(2);
  EXPECT_NEAR(r.mc->position().x, 0.3f, 1e-5f);
  EXPECT_NEAR(r.mc->position().y, -0.3f, 1e-5f);
  r.Step(10);
  EXPECT_FLOAT_EQ(r.mc->position().x, 0.5f);
  EXPECT_FLOAT_EQ(r.mc->position().y, -0.5f);
  // The offsets stay when the finger lifts; only a new drag moves them back.
  r.stick->delta = {0, 0};
  r.Step(5);
  EXPECT_FLOAT_EQ(r.mc->position().x, 0.5f);
  r.stick->delta = {-20, 0};
  r.Step();
  EXPECT_NEAR(r.mc->position().x, 0.3f, 1e-5f);
}

TEST(MvtDrive, AFlyerOnlySteersWhileAlive) {
  RaceWorld r;
  r.rb->useGravity = false;
  r.Step();
  r.Run(DinoType::Fly);
  r.player->isAlive = false;
  r.stick->delta = {10, 10};
  r.Step(5);
  EXPECT_EQ(r.mc->position(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(r.rb->velocity()), 0, 1e-5f);
}

TEST(MvtDrive, FlightHeadsAlongWorldZWhateverTheBodyFacesAndBanksIntoSideSteering) {
  RaceWorld r;
  r.rb->useGravity = false;
  r.rb->constraints = RigidbodyConstraints::FreezeRotation;
  r.body->transform().SetRotation(QuatFromEuler({0, 120, 0}));
  r.Step();
  r.Run(DinoType::Fly, 12);
  r.Step(150);
  Vec3 v = r.rb->velocity();
  EXPECT_NEAR(v.x, 0, 0.05f);
  EXPECT_NEAR(v.y, 0, 0.05f);
  EXPECT_NEAR(v.z, 12, 0.05f);
  EXPECT_GT(glm::dot(r.body->transform().forward(), axis::kForward), 0.999f);
  EXPECT_NEAR(r.body->transform().up().x, 0, 1e-3f);

  // Steer right: the flight bends towards +X and the body rolls its up towards +X too.
  r.stick->delta = {50, 0};  // 0.5 per step with sensibility 100: at the clamp at once
  r.Step();
  r.stick->delta = {0, 0};
  r.Step(150);
  v = r.rb->velocity();
  const Vec3 expected = glm::normalize(Vec3(0.5f, 0, 1)) * 12.0f;
  EXPECT_NEAR(glm::length(v - expected), 0, 0.05f);
  EXPECT_GT(glm::dot(r.body->transform().forward(), glm::normalize(v)), 0.999f);
  EXPECT_GT(r.body->transform().up().x, 0.5f);
  EXPECT_NEAR(glm::length(v), 12, 1e-3f);
}

TEST(MvtDrive, AFlyerWithoutVelocityKeepsItsRotation) {
  // At rest with nothing to head for (no speed yet), the step has no direction to face.
  RaceWorld r;
  r.rb->useGravity = false;
  r.rb->constraints = RigidbodyConstraints::FreezeRotation;
  r.body->transform().SetRotation(QuatFromEuler({0, 30, 0}));
  r.Step();
  r.Run(DinoType::Fly, 0);
  r.Step(3);
  const Quat q = r.body->transform().rotation();
  EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
  EXPECT_NEAR(YawDelta(r.Yaw(), 30), 0, 0.01f);
}

TEST(MvtDrive, TheFirstFlightStepFromRestStartsTheGlideTowardsTheTarget) {
  RaceWorld r;
  r.rb->useGravity = false;
  r.Step();
  r.Run(DinoType::Fly, 10);
  r.Step();
  // One step of 0.02 s moves the velocity 6% of the way from rest to (0, 0, 10).
  EXPECT_NEAR(r.rb->velocity().z, 0.6f, 1e-3f);
  EXPECT_GT(glm::dot(r.body->transform().forward(), axis::kForward), 0.999f);
}

// A flyer that crashed steering down at the clamp is set back at the next level start: the retry
// glides level instead of diving at once, with the stick untouched.
TEST(MvtDrive, TheNextLevelStartClearsTheSteeringOffsetsOfTheLastFlight) {
  RaceWorld r;
  r.Step();
  r.Run(DinoType::Fly, 10);
  r.rb->useGravity = false;
  r.stick->delta = {0, -100};
  r.Step(3);
  ASSERT_FLOAT_EQ(r.mc->position().y, -0.5f);
  r.stick->delta = {0, 0};
  r.player->Reset();
  EXPECT_EQ(r.mc->position(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(r.rb->velocity()), 0, 1e-6f);
  r.Run(DinoType::Fly, 10);
  r.rb->useGravity = false;
  const float startY = r.Position().y;
  r.StepSeconds(2.0f);
  EXPECT_NEAR(r.rb->velocity().y, 0, 0.05f);
  EXPECT_NEAR(r.Position().y, startY, 0.1f) << "no dive";
  EXPECT_GT(r.rb->velocity().z, 9.0f);
}
