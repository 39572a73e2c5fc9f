/*
 * Drives one Animator on a small hand-built dinosaur and compares part rotations with values
 * worked out from the sine wave of each motion. Each test makes its own Dino, sets parameters,
 * steps its world by eighths of a second and then reads currentMotion and the parts. Looping
 * motions are chosen by bools and one-shots by triggers, and a part's turn is applied on top of
 * its rest pose. The fixture sets every fade to 0, so a new motion shows in full at once; only the
 * cross-fade test changes that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// An exact binary fraction, so adding up steps brings no rounding. Two steps are a quarter cycle
// at 1 Hz, the peak of the wave.
constexpr float kEighth = 0.125f;

// The phase is in cycles, not degrees: 0.5 puts a part half a cycle away, which turns +30 into
// -30.
AnimChannel Channel(const char* part, Vec3 rotation, float phase = 0) {
  AnimChannel c;
  c.part = part;
  c.rotation = rotation;
  c.phase = phase;
  return c;
}

AnimMotion Loop(const char* name, const char* when, float frequency, std::vector<AnimChannel> channels) {
  AnimMotion m;
  m.name = name;
  m.when = when;
  m.frequency = frequency;
  m.fade = 0;
  m.channels = std::move(channels);
  return m;
}

// Starts from Loop with frequency 0, since a one-shot is timed by its duration. With `hold` it
// stays in its end pose; without it the part comes back to rest by the end.
AnimMotion Shot(const char* name, const char* trigger, float duration, bool hold,
                std::vector<AnimChannel> channels) {
  AnimMotion m = Loop(name, trigger, 0, std::move(channels));
  m.loop = false;
  m.duration = duration;
  m.hold = hold;
  return m;
}

// A small dinosaur: Dino / Body / (Head, Tail, LegL, LegR), motions as a prefab would author them.
struct Dino {
  TestWorld world;
  // Members are initialised in the order they are declared, so the world must come first and each
  // parent before its children.
  SceneObject* root = world.Create("Dino");
  Transform& body = world.Create("Body", &root->transform())->transform();
  Transform& head = world.Create("Head", &body)->transform();
  Transform& tail = world.Create("Tail", &body)->transform();
  Transform& legL = world.Create("LegL", &body)->transform();
  Transform& legR = world.Create("LegR", &body)->transform();
  Animator* animator = root->AddComponent<Animator>();

  Dino() {
    head.SetLocalPosition({0, 1, 1});
    head.SetLocalRotation(QuatFromEuler({0, 10, 0}));  // rest poses need not be identity
    // The order matters to the tests: index 1 is taken to be Walk, and Run stands after Walk and
    // is expected to win when both bools are set.
    animator->motions = {
        Loop("Idle", "", 0.5f, {Channel("Tail", {0, 10, 0})}),
        Loop("Walk", "Moving", 1, {Channel("LegL", {30, 0, 0}), Channel("LegR", {30, 0, 0}, 0.5f)}),
        Loop("Run", "RunFast", 2, {Channel("LegL", {45, 0, 0}), Channel("LegR", {45, 0, 0}, 0.5f)}),
        Shot("Die", "Die", 0.5f, true, {Channel("Body", {0, 0, 90})}),
        Shot("Attack", "Attack", 0.5f, false, {Channel("Head", {40, 0, 0})}),
    };
  }
};

// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b) {
  // The normalising and the cap keep acos in range, and the absolute value treats q and -q as one
  // rotation.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2 * std::acos(d));
}

// The expected turn is multiplied on the right of the rest rotation, so it happens in the part's
// own rest frame. That matters for the head, which rests turned by 10 degrees.
void ExpectTurn(const Transform& t, const Quat& rest, const Vec3& euler) {
  EXPECT_LT(AngleBetween(t.localRotation(), rest * QuatFromEuler(euler)), 0.05f)
      << "expected " << euler.x << ", " << euler.y << ", " << euler.z;
}

}  // namespace

TEST(Animator, ParametersByNameDefaultToFalseAndZero) {
  Dino d;
  Animator& a = *d.animator;
  EXPECT_FALSE(a.GetBool("Moving"));
  EXPECT_EQ(a.GetInteger("Lane"), 0);
  EXPECT_FLOAT_EQ(a.GetFloat("Blend"), 0);
  a.SetBool("Moving", true);
  a.SetInteger("Lane", -3);
  a.SetFloat("Blend", 0.25f);
  EXPECT_TRUE(a.GetBool("Moving"));
  EXPECT_EQ(a.GetInteger("Lane"), -3);
  EXPECT_FLOAT_EQ(a.GetFloat("Blend"), 0.25f);
  // A trigger that no motion uses stays set until reset.
  a.SetTrigger("Wave");
  d.world.Step(10, kEighth);
  EXPECT_TRUE(a.GetTrigger("Wave"));
  a.ResetTrigger("Wave");
  EXPECT_FALSE(a.GetTrigger("Wave"));
}

TEST(Animator, BoolsChooseTheCycleAndThePartsFollowItsWave) {
  Dino d;
  Animator& a = *d.animator;
  d.world.Step(1, kEighth);
  EXPECT_EQ(a.currentMotion(), "Idle");
  // Idle: the tail sways at 0.5 Hz; after 0.5 s it is at its peak.
  d.world.Step(3, kEighth);
  ExpectTurn(d.tail, Quat(1, 0, 0, 0), {0, 10, 0});

  // The new motion starts its cycle from zero. Idle is already a quarter cycle in, and if Walk
  // carried on from there, two more steps would bring the leg to 0 instead of 30.
  a.SetBool("Moving", true);
  d.world.Step(2, kEighth);  // a quarter of a 1 Hz cycle
  EXPECT_EQ(a.currentMotion(), "Walk");
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
  ExpectTurn(d.legR, Quat(1, 0, 0, 0), {-30, 0, 0});  // half a cycle behind
  ExpectTurn(d.tail, Quat(1, 0, 0, 0), {0, 0, 0});    // parts the walk does not name go to rest

  // "RunFast" on top of "Moving" (the movement controller leaves the other bool alone).
  a.SetBool("RunFast", true);
  d.world.Step(1, kEighth);  // a quarter of a 2 Hz cycle
  EXPECT_EQ(a.currentMotion(), "Run");
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {45, 0, 0});

  a.SetBool("RunFast", false);
  a.SetBool("Moving", false);
  d.world.Step(1, kEighth);
  EXPECT_EQ(a.currentMotion(), "Idle");
  // Idle has no leg channel, so the leg returns to rest instead of keeping the pose Run left it
  // in.
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {0, 0, 0});
}

TEST(Animator, SpeedScalesThePaceAndZeroOrTimeScaleZeroFreezes) {
  Dino d;
  Animator& a = *d.animator;
  a.SetBool("Moving", true);
  a.speed = 2;
  d.world.Step(1, kEighth);  // 0.25 s of cycle at double speed
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
  // Speed 0 holds the pose and the place in the cycle; it does not send the parts back to rest.
  a.speed = 0;
  d.world.Step(5, kEighth);
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
  a.speed = 1;
  Time::SetTimeScale(0);
  d.world.Step(5, kEighth);
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
  // Both freezes left the cycle at 0.25. Two steps at speed 1 add 0.25, and the sine of half a
  // cycle is 0.
  Time::SetTimeScale(1);
  d.world.Step(2, kEighth);  // on to half a cycle
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {0, 0, 0});
}

TEST(Animator, ATriggerPlaysItsOneShotOnceAndIsConsumed) {
  Dino d;
  Animator& a = *d.animator;
  // Taken before anything moves, because the head's rest rotation is not identity.
  const Quat headRest = d.head.localRotation();
  a.SetBool("Moving", true);
  d.world.Step(1, kEighth);
  a.SetTrigger("Attack");
  d.world.Step(1, kEighth);
  EXPECT_EQ(a.currentMotion(), "Attack");
  EXPECT_FALSE(a.GetTrigger("Attack")) << "consumed when the head-butt starts";
  d.world.Step(1, kEighth);  // half way: the head at its peak
  ExpectTurn(d.head, headRest, {40, 0, 0});
  // Four steps in all, 0.5 s, is the end of the one-shot, where the head is back at rest. The
  // change to Walk is looked for one step later.
  d.world.Step(2, kEighth);
  ExpectTurn(d.head, headRest, {0, 0, 0});
  d.world.Step(1, kEighth);
  EXPECT_EQ(a.currentMotion(), "Walk") << "back to the cycle its bools select";
  // Sixteen steps are 2 s, four times the length of the attack, so a trigger left set would show
  // up as a repeat.
  for (int i = 0; i < 16; ++i) {
    d.world.Step(1, kEighth);
    EXPECT_EQ(a.currentMotion(), "Walk") << "no second head-butt";
  }
  EXPECT_NEAR(d.head.localPosition().z, 1, 1e-6f) << "rest position kept";
}

TEST(Animator, DieFallsAndHoldsWhateverElseIsAsked) {
  Dino d;
  Animator& a = *d.animator;
  a.SetBool("Moving", true);
  d.world.Step(2, kEighth);
  a.SetTrigger("Die");
  // One second, twice the length of Die: the body must stay down at 90 degrees after the motion
  // has run out.
  d.world.Step(8, kEighth);
  EXPECT_EQ(a.currentMotion(), "Die");
  ExpectTurn(d.body, Quat(1, 0, 0, 0), {0, 0, 90});
  a.SetTrigger("Attack");
  a.SetBool("RunFast", true);
  d.world.Step(8, kEighth);
  EXPECT_EQ(a.currentMotion(), "Die");
  ExpectTurn(d.body, Quat(1, 0, 0, 0), {0, 0, 90});
  EXPECT_TRUE(a.GetTrigger("Attack")) << "nothing consumes a trigger after the fall";

  // Restores the rest pose at once, before any step. The Attack trigger left pending above has to
  // go as well, or the next step would start Attack instead of Idle.
  a.Rebind();
  ExpectTurn(d.body, Quat(1, 0, 0, 0), {0, 0, 0});
  EXPECT_FALSE(a.GetBool("Moving"));
  d.world.Step(1, kEighth);
  EXPECT_EQ(a.currentMotion(), "Idle");
}

TEST(Animator, CrossFadesIntoTheNewMotion) {
  Dino d;
  Animator& a = *d.animator;
  for (AnimMotion& m : a.motions) m.fade = 0.25f;
  a.SetBool("Moving", true);
  d.world.Step(1, kEighth);  // half faded in, an eighth into the cycle
  // An eighth of a cycle is 45 degrees of the wave: 30 * 0.707 = 21.2. The fade is at 0.125 / 0.25
  // = half, so the leg shows 10.6. After the second step the fade is complete and the wave is at
  // its peak.
  const float cycle = 30 * std::sin(2 * 3.14159265f * 0.125f);
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {cycle * 0.5f, 0, 0});
  d.world.Step(1, kEighth);
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
}

TEST(Animator, AMissingPartIsLoggedAndTheRestStillMoves) {
  Dino d;
  Animator& a = *d.animator;
  // Added to Walk before the first step, so the animator meets the unknown part when Walk starts.
  a.motions[1].channels.push_back(Channel("Wing", {0, 0, 20}));
  a.SetBool("Moving", true);
  d.world.Step(2, kEighth);
  EXPECT_TRUE(d.world.Logged("Animator on 'Dino': motion 'Walk' names part 'Wing'"));
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
  // Cleared so that the next check sees only new lines: Walk goes on playing, and the message must
  // not come again.
  d.world.ClearLog();
  d.world.Step(4, kEighth);
  EXPECT_TRUE(d.world.log().empty()) << "said once";
}

TEST(Animator, DisabledAnimatorsDoNotStep) {
  Dino d;
  Animator& a = *d.animator;
  a.SetBool("Moving", true);
  d.world.Step(1, kEighth);
  a.SetEnabled(false);
  const Quat held = d.legL.localRotation();
  d.world.Step(3, kEighth);
  EXPECT_LT(AngleBetween(d.legL.localRotation(), held), 1e-3f);
  a.SetEnabled(true);
  // The cycle stood at an eighth when the animator was disabled, and one step brings it to a
  // quarter. Had the three disabled steps counted, the leg would be at about -21 degrees.
  d.world.Step(1, kEighth);
  ExpectTurn(d.legL, Quat(1, 0, 0, 0), {30, 0, 0});
}
