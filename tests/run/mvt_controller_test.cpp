/*
 * Runs the movement and behaviour controllers on a small rig: a test calls them directly, steps
 * the world, then reads back the body, animator, dust, joystick or log. Every case builds a fresh
 * world, inside the loop where a test has several, so no timer, boost or pose carries over.
 * Effects that depend on time or on the animation show up only after a step. The animation tests
 * therefore enter Playing and give a direction with InputMove before stepping. Timer tests check
 * just before and just after the expected moment, which pins down when a change happens as well as
 * that it happens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_world.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using run_test::RunWorld;
using testing_support::Near;

namespace {

// Frames of 1/64 s add up exactly in binary floats, so a timer's last frame is not left to rounding.
constexpr float kDelta = 1.0f / 64.0f;

// ---- Creation, start and reset -----------------------------------------------------------------

TEST(MvtController, CreationTakesTheBodyAndTheAuthoredSpeedAsBase) {
  // Start() is not called here, so both values have to be in place from the rig's creation.
  RunWorld r;
  EXPECT_EQ(r.controller->rb(), r.body);
  EXPECT_EQ(r.controller->baseSpeed(), 10);
}

// The missing body is reported at creation, before any step. The calls that would touch it must
// then do nothing harmful, while the boost countdown still runs: 2.5 s outlasts the 2 s of a
// default boost, so the speed is back at 10.
TEST(MvtController, WithoutABodyItSaysSoAndEveryStepGoesOn) {
  testing_support::TestWorld world;
  auto* c = world.Create("Rig")->AddComponent<MvtController>();
  EXPECT_TRUE(world.Logged("[MvtController] Rig: no Rigidbody on the object: nothing to drive"));
  world.Step(2);
  c->Fly();
  c->SetRbKinimatic();
  c->Reset();
  c->BoostSpeed();
  world.StepSeconds(2.5f, kDelta);
  EXPECT_EQ(c->speedPlayer, 10);
}

// Whatever the last run left on the body, the reset gives the next one the body as authored.
TEST(MvtController, ResetGivesBackAStillFreeBodyWithItsAuthoredConstraints) {
  RunWorld r;
  r.Start();
  // These lines disturb everything the reset must restore. Fly() replaces the authored constraints
  // with FreezeRotation, so the later comparison with kAuthored fails unless Reset() puts them
  // back.
  r.body->SetVelocity({3, 4, 5});
  r.body->SetAngularVelocity({1, 2, 3});
  r.controller->Fly();
  r.controller->SetRbKinimatic();
  r.body->useGravity = false;
  r.controller->BoostSpeed();
  r.controller->Reset();
  EXPECT_FALSE(r.body->isKinematic);
  EXPECT_TRUE(r.body->useGravity);
  EXPECT_EQ(r.body->constraints, run_test::kAuthored);
  EXPECT_TRUE(Near(r.body->velocity(), Vec3(0, 0, 0), 1e-6f));
  EXPECT_TRUE(Near(r.body->angularVelocity(), Vec3(0, 0, 0), 1e-6f));
  EXPECT_EQ(r.controller->boostDuration(), 0);
  // Reset() ends the countdown but leaves the speed as boosted, 10 * 2 = 20.
  EXPECT_EQ(r.controller->speedPlayer, 20) << "the next race's stats set the speed";
  EXPECT_TRUE(Near(r.controller->position(), Vec2(0, 0), 0));
}

// ---- Take-off -----------------------------------------------------------------------------------

TEST(MvtController, TakeOffPushesFreezesRotationAndSwitchesGravityOffAfterOneAndAHalfSeconds) {
  RunWorld r;
  r.Start();
  r.controller->Fly();
  EXPECT_EQ(r.body->constraints, RigidbodyConstraints::FreezeRotation);
  r.world().Step(1, kDelta);
  // Gravity is still on during this step and takes a little off the push, hence the wide
  // tolerance.
  EXPECT_NEAR(r.body->velocity().y, 6, 0.5f) << "a velocity change of switchJumpForce";
  // 1.5 s is 96 steps. One has run and 94 follow, so gravity is checked after step 95 and again
  // after step 97, on either side of the switch.
  r.world().StepSeconds(1.5f - 2 * kDelta, kDelta);
  EXPECT_TRUE(r.body->useGravity);
  r.world().StepSeconds(2 * kDelta, kDelta);
  EXPECT_FALSE(r.body->useGravity);
}

// A flyer's run ends in its first 1.5 s and the next level starts: its walker must keep gravity.
TEST(MvtController, AResetCancelsTheTakeOffsGravitySwitchOff) {
  RunWorld r;
  r.Start();
  r.controller->Fly();
  // The reset comes 1 s into the 1.5 s delay. The 2 s after it pass the moment when the old timer
  // would have fired.
  r.world().StepSeconds(1, kDelta);
  r.controller->Reset();
  r.world().StepSeconds(2, kDelta);
  EXPECT_TRUE(r.body->useGravity);
  r.controller->Fly();
  r.world().StepSeconds(1.6f, kDelta);
  EXPECT_FALSE(r.body->useGravity) << "a new take-off switches gravity off again";
}

// ---- Boosts ------------------------------------------------------------------------------------

TEST(MvtController, BoostsStackAndFallBackToTheBaseSpeedAtOnce) {
  // A default boost doubles the current speed and adds 2 s to the time left. The second one comes
  // after 1 s, so the speed goes 10, 20, 40 and the time is 2 - 1 + 2 = 3 s.
  RunWorld r;
  r.Start();
  r.controller->BoostSpeed();
  EXPECT_EQ(r.controller->speedPlayer, 20);
  r.world().StepSeconds(1, kDelta);
  r.controller->BoostSpeed();
  EXPECT_EQ(r.controller->speedPlayer, 40);
  EXPECT_FLOAT_EQ(r.controller->boostDuration(), 3);
  r.world().StepSeconds(3 - kDelta, kDelta);
  EXPECT_EQ(r.controller->speedPlayer, 40);
  r.world().Step(1, kDelta);
  EXPECT_EQ(r.controller->speedPlayer, 10) << "straight back to the base, not to the first boost";
}

// With arguments, the factor still applies to the current speed, 20 * 1.5 = 30, but the time is
// set to 0.5 s instead of being added to what was left.
TEST(MvtController, AnExplicitBoostReplacesTheTimeAndMultipliesTheSpeed) {
  RunWorld r;
  r.Start();
  r.controller->BoostSpeed();
  r.controller->BoostSpeed(1.5f, 0.5f);
  EXPECT_EQ(r.controller->speedPlayer, 30);
  EXPECT_EQ(r.controller->boostDuration(), 0.5f);
  // The base changes while the boost is running, and the boost must end on the new base of 4, not
  // on the 10 it started from.
  r.controller->RecalculateBaseSpeed(4);
  r.world().StepSeconds(0.5f, kDelta);
  EXPECT_EQ(r.controller->speedPlayer, 4);
  // The next boost builds on the new base, 4 * 3 = 12. The direct call counts down once without a
  // world step, far less than the 1 s given.
  r.controller->BoostSpeed(3, 1);
  r.controller->CalculateNApplyBoost();
  EXPECT_EQ(r.controller->speedPlayer, 12) << "one countdown step is not the end";
}

// ---- The animation step --------------------------------------------------------------------------

struct Pose {
  bool moving, runFast, dust;
};

// Needs a live animator on the controller, because the pointer is used unchecked. Tests that clear
// or destroy it look at rigAnimator or the dust directly.
Pose Seen(RunWorld& r) {
  Animator* a = r.controller->animator.Get();
  return {a->GetBool("Moving"), a->GetBool("RunFast"), r.dust->isPlaying()};
}

// The label names the moment within a test, since one test checks several poses in a row.
void ExpectPose(RunWorld& r, Pose expected, const char* when) {
  const Pose p = Seen(r);
  EXPECT_EQ(p.moving, expected.moving) << when << ": Moving";
  EXPECT_EQ(p.runFast, expected.runFast) << when << ": RunFast";
  EXPECT_EQ(p.dust, expected.dust) << when << ": dust";
}

TEST(MvtController, TheAnimationFollowsTheMovementAndTheBoost) {
  RunWorld r;
  r.Start();
  r.game().SetState(States::Playing);
  // Dropping earlier lines lets the counts below cover this movement alone. They show that the
  // dust is started and stopped on a change of movement, not again on each step.
  r.world().ClearLog();
  r.controller->InputMove({0, 0, 1});
  r.world().Step(1, kDelta);
  ExpectPose(r, {true, false, true}, "moving");
  EXPECT_EQ(r.Lines("Playing walk fx "), 1);
  r.controller->BoostSpeed();
  r.world().Step(1, kDelta);
  ExpectPose(r, {true, true, true}, "boosted");
  // One step of the boost is already spent, so 2 s is enough to outlast it.
  r.world().StepSeconds(2, kDelta);
  ExpectPose(r, {true, false, true}, "the boost ran out");
  r.controller->InputMove({0, 0, 0});
  r.world().Step(1, kDelta);
  ExpectPose(r, {false, false, false}, "standing");
  EXPECT_EQ(r.Lines("Stop walk fx"), 1);
  EXPECT_EQ(r.Lines("Playing walk fx "), 1) << "the dust started once";
}

TEST(MvtController, OutsidePlayTheDinosaurStandsWhateverItsDirection) {
  for (States s : {States::Home, States::Lose, States::Win}) {
    SCOPED_TRACE(StateName(s));
    RunWorld r;
    r.Start();
    r.game().SetState(States::Playing);
    r.controller->InputMove({0, 0, 1});
    r.world().Step(1, kDelta);
    // The direction from InputMove stays set, so only the change of state can bring the pose down.
    r.game().SetState(s);
    r.world().Step(1, kDelta);
    ExpectPose(r, {false, false, false}, StateName(s));
  }
}

TEST(MvtController, WithoutAnAnimatorNeitherBoolsNorDustChange) {
  RunWorld r;
  r.Start();
  // Only the controller's reference is cleared. The animator itself lives on in the rig, which is
  // why its bool can still be read below.
  r.controller->animator = nullptr;
  r.game().SetState(States::Playing);
  r.controller->InputMove({0, 0, 1});
  r.world().Step(3, kDelta);
  EXPECT_FALSE(r.dust->isPlaying());
  EXPECT_FALSE(r.rigAnimator->GetBool("Moving"));
}

TEST(MvtController, TheAnimatorSpeedIsWrittenWhileTheAnimatorLives) {
  RunWorld r;
  r.controller->SetAnimatorSpeed(1.75f);
  EXPECT_EQ(r.rigAnimator->speed, 1.75f);
  r.w.scene().Destroy(r.rigAnimator);
  // After this step the controller's reference reads as empty although nobody cleared it, and the
  // calls that follow must cope with that.
  r.world().Step();
  EXPECT_FALSE(r.controller->animator);
  r.controller->SetAnimatorSpeed(3);  // nothing to write to
  r.game().SetState(States::Playing);
  r.controller->InputMove({0, 0, 1});
  r.world().Step(2, kDelta);
  EXPECT_FALSE(r.dust->isPlaying());
}

// ---- The state listener ------------------------------------------------------------------------

TEST(MvtController, LeavingPlayReleasesAHeldJoystick) {
  const struct {
    States state;
    bool released;
  } cases[] = {{States::Home, true}, {States::Lose, true}, {States::Win, true}, {States::None, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(StateName(c.state));
    RunWorld r;
    r.Start();
    r.game().SetState(States::Playing);
    r.stick->input = {0.5f, -0.5f};
    r.stick->delta = {12, 3};
    // Setting the state it already has must not reach the listener, or the held stick would be
    // released in the middle of a run.
    r.game().SetState(States::Playing);  // no change: nothing heard
    EXPECT_TRUE(Near(r.stick->delta, Vec2(12, 3), 0));
    r.game().SetState(c.state);
    EXPECT_TRUE(Near(r.stick->input, Vec2(0, 0), 0));
    EXPECT_TRUE(Near(r.stick->delta, Vec2(0, 0), 0));
  }
}

// The counterpart of the release on leaving: a thumb already on the stick when play begins keeps
// its input and delta.
TEST(MvtController, EnteringPlayLeavesTheJoystickAlone) {
  RunWorld r;
  r.Start();
  r.stick->input = {0.5f, -0.5f};
  r.stick->delta = {12, 3};
  r.game().SetState(States::Playing);
  EXPECT_TRUE(Near(r.stick->input, Vec2(0.5f, -0.5f), 0));
  EXPECT_TRUE(Near(r.stick->delta, Vec2(12, 3), 0));
}

// ---- The behaviour controller --------------------------------------------------------------------

// The rig falls through a trigger volume under it: an "Obstacle" kills, anything else does not.
TEST(DinoBehaviorController, AnObstacleContactKillsTheRunnerAndNothingElseDoes) {
  for (const char* tag : {"Obstacle", "Untagged", "Player"}) {
    SCOPED_TRACE(tag);
    RunWorld r;
    r.Start();
    r.Summon(DinoType::Walk);
    r.game().SetState(States::Playing);
    r.Race();
    SceneObject* hazard = r.world().Create("Hazard");
    hazard->tag = tag;
    hazard->transform().SetPosition({0, -1.5f, 0});
    auto* box = hazard->AddComponent<BoxCollider>();
    box->size = {4, 1, 4};
    // A solid box would catch the rig instead of letting it fall through.
    box->isTrigger = true;
    r.world().StepSeconds(1, kDelta);
    const bool deadly = std::string(tag) == "Obstacle";
    // The volume is 1 high around y -1.5, so its top is at -1. Being below that proves contact,
    // without which the harmless tags would pass untested.
    EXPECT_LT(r.body->position().y, -1) << "the rig fell through the volume";
    EXPECT_EQ(r.player->isAlive, !deadly);
    EXPECT_EQ(r.game().state(), deadly ? States::Lose : States::Playing);
  }
}

TEST(DinoBehaviorController, TheRaceStartOverwritesTheStatsAndResetKeepsThem) {
  RunWorld r;
  r.Start();
  // The 9 is written before the race start so that the final 1 can only come from the summoned
  // dinosaur's stats. Reset() runs last to show that it does not clear them.
  r.behaviour->resistance = 9;
  r.Summon(DinoType::Walk);
  r.player->SetDinoToPlayer();
  r.behaviour->Reset();
  EXPECT_EQ(r.behaviour->resistance, 1);
  EXPECT_EQ(r.behaviour->stamina, 4);
}

}  // namespace
