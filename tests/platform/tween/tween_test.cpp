#include <gtest/gtest.h>

#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

// Frames of an eighth of a second are exact in binary, so progress lands on round fractions.
constexpr float kEighth = 0.125f;

// A float tween through a setter with no target, for checking values over time.
struct Probe {
  float value = 0;
  Tween& To(Scene& scene, float end, float duration) {
    return TweenFloat(
        scene, nullptr, [this] { return value; }, [this](const float& v) { value = v; }, end, duration);
  }
};

}  // namespace

TEST(Tween, MovesFromTheValueAtItsStartToTheEndOverItsDurationInGameTime) {
  TestWorld world;
  Transform& t = world.Create("Ball")->transform();
  t.SetLocalScale({2, 2, 2});
  TweenScale(t, {4, 0, 2}, 1.0f).SetEase(Ease::Linear);
  t.SetLocalScale({0, 0, 0});  // read when the tween begins, on its first step
  world.Step(4, kEighth);
  EXPECT_TRUE(Near(t.localScale(), {2, 0, 1}, 1e-4f));
  world.Step(4, kEighth);
  EXPECT_TRUE(Near(t.localScale(), {4, 0, 2}, 1e-4f));
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 0u);
}

TEST(Tween, DefaultEaseIsUsedWhenNoneIsNamed) {
  TestWorld world;
  Probe p;
  Tween& tw = p.To(world.scene(), 1, 1);
  EXPECT_EQ(tw.ease(), kDefaultEase);
  world.Step(4, kEighth);
  EXPECT_NEAR(p.value, EaseValue(kDefaultEase, 0.5f), 1e-5f);
}

TEST(Tween, FreezesAtTimeScaleZeroAndResumes) {
  TestWorld world;
  Transform& t = world.Create("Hoop")->transform();
  TweenLocalPosition(t, {8, 0, 0}, 1.0f).SetEase(Ease::Linear);
  world.Step(2, kEighth);
  EXPECT_TRUE(Near(t.localPosition(), {2, 0, 0}, 1e-4f));
  Time::SetTimeScale(0);
  world.Step(40, kEighth);
  EXPECT_TRUE(Near(t.localPosition(), {2, 0, 0}, 1e-4f));
  Time::SetTimeScale(1);
  world.Step(2, kEighth);
  EXPECT_TRUE(Near(t.localPosition(), {4, 0, 0}, 1e-4f));
}

TEST(Tween, DiesWithItsTargetWithoutItsCallback) {
  TestWorld world;
  SceneObject* o = world.Create("Piece");
  auto* probe = o->AddComponent<testing_support::Recorder>();
  bool completed = false;
  TweenScale(o->transform(), {0.1f, 0.1f, 0.1f}, 1.0f).OnComplete([&] { completed = true; });
  // The generic tween of any value, with a component as its target.
  Vec2 value{0, 0};
  int writesAfterDeath = 0;
  bool dead = false;
  TweenTo<Vec2>(
      world.scene(), probe, [&] { return value; },
      [&](const Vec2& v) {
        value = v;
        writesAfterDeath += dead ? 1 : 0;
      },
      Vec2(8, 4), 1.0f)
      .SetEase(Ease::Linear);
  world.Step(2, kEighth);
  EXPECT_NEAR(value.x, 2, 1e-5f);
  world.scene().Destroy(o);
  world.Step(1, kEighth);  // destruction is flushed at the end of this frame
  dead = true;
  world.Step(20, kEighth);
  EXPECT_FALSE(completed);
  EXPECT_EQ(writesAfterDeath, 0);
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 0u);
}

TEST(Tween, ALinkedOwnerTakesTheTweenAndItsCallbackWithIt) {
  // A menu pops its button; the button outlives the menu's component.
  TestWorld world;
  SceneObject* menu = world.Create("Menu");
  auto* owner = menu->AddComponent<testing_support::Recorder>();
  Transform& bt = world.Create("Button")->transform();
  bool ran = false, unlinkedRan = false;
  TweenScale(bt, {2, 2, 2}, 0.5f).SetEase(Ease::Linear).LinkTo(*owner).OnComplete([&] { ran = true; });
  TweenLocalPosition(bt, {1, 0, 0}, 0.5f).OnComplete([&] { unlinkedRan = true; });
  world.Step(2, kEighth);
  world.scene().Destroy(owner);
  world.Step(4, kEighth);
  EXPECT_FALSE(ran);
  // Destruction is deferred to the end of the next frame, which still steps the tween once.
  EXPECT_NEAR(bt.localScale().x, 1.75f, 1e-5f) << "stopped where it was";
  EXPECT_TRUE(unlinkedRan);
  EXPECT_EQ(KillTweens(bt, true), 0);
}

TEST(Tween, CompletionCallbackRunsOnceAfterTheEndValueAndMayDestroyTheTarget) {
  // The wall pieces: shrink, then destroy the piece from the callback.
  TestWorld world;
  SceneObject* piece = world.Create("Piece");
  Ref<SceneObject> ref(piece);
  int calls = 0;
  Vec3 scaleInCallback{};
  TweenScale(piece->transform(), {0.1f, 0.1f, 0.1f}, 0.5f).OnComplete([&] {
    ++calls;
    scaleInCallback = piece->transform().localScale();
    world.scene().Destroy(piece);
  });
  world.Step(8, kEighth);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Near(scaleInCallback, {0.1f, 0.1f, 0.1f}, 1e-4f));
  EXPECT_FALSE(ref);
}

TEST(Tween, RestartLoopsBeginEachCycleAgainAndYoyoLoopsComeBack) {
  TestWorld world;
  Probe restart, yoyo, yoyoOdd;
  int restartDone = 0, yoyoDone = 0;
  restart.To(world.scene(), 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart).OnComplete([&] {
    ++restartDone;
  });
  yoyo.To(world.scene(), 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
    ++yoyoDone;
  });
  yoyoOdd.To(world.scene(), 1, 1).SetEase(Ease::OutQuad).SetLoops(3, LoopType::Yoyo);

  world.Step(6, kEighth);  // 0.75 s: first cycle, forwards for all
  EXPECT_FLOAT_EQ(restart.value, 0.75f);
  EXPECT_FLOAT_EQ(yoyo.value, 0.75f);
  world.Step(4, kEighth);  // 1.25 s: second cycle
  EXPECT_FLOAT_EQ(restart.value, 0.25f) << "back at the start, on its way again";
  EXPECT_FLOAT_EQ(yoyo.value, 0.75f) << "on its way back";
  EXPECT_NEAR(yoyoOdd.value, EaseValue(Ease::OutQuad, 0.75f), 1e-6f) << "backwards along the same curve";
  world.Step(6, kEighth);  // 2 s: done
  EXPECT_FLOAT_EQ(restart.value, 1);
  EXPECT_FLOAT_EQ(yoyo.value, 0) << "an even yoyo ends where it started";
  EXPECT_EQ(restartDone, 1);
  EXPECT_EQ(yoyoDone, 1);
  world.Step(8, kEighth);  // 3 s
  EXPECT_FLOAT_EQ(yoyoOdd.value, 1) << "an odd yoyo ends on the end value";
}

TEST(Tween, EndlessLoopsKeepGoingAcrossLongFrames) {
  TestWorld world;
  Probe p;
  bool completed = false;
  p.To(world.scene(), 1, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    completed = true;
  });
  // 0.3125 s frames (under the cap) jump more than one cycle at a time: 1.25 cycles each.
  world.Step(1, 0.3125f);
  EXPECT_FLOAT_EQ(p.value, 0.75f) << "second cycle, coming back";
  world.Step(1, 0.3125f);
  EXPECT_FLOAT_EQ(p.value, 0.5f) << "third cycle, going out again";
  world.Step(400, 0.3125f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 1u);
}

TEST(Tween, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  TestWorld world;
  Probe p;
  p.To(world.scene(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  world.Step(3, kEighth);
  EXPECT_FLOAT_EQ(p.value, 0) << "nothing moves during the delay";
  p.value = 6;
  world.Step(3, kEighth);  // 0.75 s: 0.25 s into the tween
  EXPECT_FLOAT_EQ(p.value, 7);
}

TEST(Tween, KillStopsWhereItIsOrCompletesToTheEndWithTheCallback) {
  TestWorld world;
  Transform& a = world.Create("A")->transform();
  Transform& b = world.Create("B")->transform();
  Transform& other = world.Create("Other")->transform();
  int aDone = 0, bDone = 0;
  TweenLocalPosition(a, {8, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
  TweenScale(a, {3, 3, 3}, 1).SetEase(Ease::Linear);
  TweenLocalPosition(b, {8, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnComplete([&] {
    ++bDone;
  });
  TweenLocalPosition(other, {8, 0, 0}, 1).SetEase(Ease::Linear);
  world.Step(2, kEighth);

  EXPECT_EQ(KillTweens(a), 2);
  EXPECT_TRUE(Near(a.localPosition(), {2, 0, 0}, 1e-4f));
  EXPECT_EQ(aDone, 0) << "a plain kill runs no callback";
  EXPECT_EQ(KillTweens(b, true), 1);
  EXPECT_TRUE(Near(b.localPosition(), {8, 0, 0}, 1e-4f));  // the end of the last cycle
  EXPECT_EQ(bDone, 1);
  EXPECT_FALSE(IsTweening(world.scene(), &a));
  EXPECT_TRUE(IsTweening(world.scene(), &other)) << "other targets keep running";

  world.Step(2, kEighth);
  EXPECT_TRUE(Near(a.localPosition(), {2, 0, 0}, 1e-4f));
  EXPECT_TRUE(Near(other.localPosition(), {4, 0, 0}, 1e-4f));
  EXPECT_EQ(KillTweens(b, true), 0) << "nothing left to complete";
  EXPECT_EQ(bDone, 1);
}

TEST(Tween, KillFromACompletionCallbackAndChainedTweens) {
  // A button pop: scale to a value, and when that ends, punch from there; completing the first
  // from outside starts the punch too.
  TestWorld world;
  Transform& bt = world.Create("Button")->transform();
  bt.SetLocalScale({0, 0, 0});
  bool punched = false;
  TweenScale(bt, {1, 1, 1}, 0.15f).SetEase(Ease::Linear).OnComplete([&] {
    // A callback may kill tweens of its own target; its own tween is already over.
    EXPECT_EQ(KillTweens(world.scene(), &bt, false), 0);
    PunchScale(bt, {0.25f, 0.25f, 0.25f}, 0.15f, 1, 1).OnComplete([&] { punched = true; });
  });
  KillTweens(bt, true);
  EXPECT_TRUE(Near(bt.localScale(), {1, 1, 1}, 1e-4f));
  EXPECT_TRUE(IsTweening(world.scene(), &bt));
  world.Step(2, 1.0f / 60.0f);
  EXPECT_GT(bt.localScale().x, 1.2f) << "the punch overshoots";
  world.StepSeconds(0.2f);
  EXPECT_TRUE(punched);
  EXPECT_TRUE(Near(bt.localScale(), {1, 1, 1}, 1e-4f));
}

TEST(Tween, PunchOvershootsByThePunchAndReturnsToItsStart) {
  EXPECT_FLOAT_EQ(PunchShape(0.125f, 2, 1), 1) << "first peak of two vibrations is the full punch";
  EXPECT_FLOAT_EQ(PunchShape(0, 2, 1), 0);
  EXPECT_FLOAT_EQ(PunchShape(1, 2, 1), 0);
  EXPECT_LT(PunchShape(0.375f, 2, 1), -0.5f) << "elasticity 1 swings past the start";
  EXPECT_FLOAT_EQ(PunchShape(0.375f, 2, 0), 0) << "elasticity 0 never passes the start";

  TestWorld world;
  Transform& ball = world.Create("Ball")->transform();
  ball.SetLocalScale({2, 2, 2});
  const Vec3 punch = ball.localScale() * 0.5f;
  PunchScale(ball, punch, 0.5f, 2, 1);
  float peak = 0;
  for (int i = 0; i < 80; ++i) {  // 0.5 s
    world.Step(1, 1.0f / 160.0f);
    peak = std::max(peak, ball.localScale().x);
  }
  EXPECT_NEAR(peak, 3.0f, 0.02f) << "overshoots by the punch vector";
  EXPECT_TRUE(Near(ball.localScale(), {2, 2, 2}, 1e-5f));
  EXPECT_FALSE(IsTweening(world.scene(), &ball));
}

TEST(Tween, OverlappingPunchesAllReturnToTheCommonStart) {
  // A ball repainted twice in quick succession: the second punch starts mid-way through the
  // first and takes its vector from the inflated scale; the ball must still end at rest size.
  TestWorld world;
  Transform& ball = world.Create("Ball")->transform();
  ball.SetLocalScale({1, 1, 1});
  PunchScale(ball, ball.localScale() * 0.5f, 0.5f, 2, 1);
  world.Step(3, 1.0f / 60.0f);
  PunchScale(ball, ball.localScale() * 0.5f, 0.5f, 2, 1);
  world.Step(5, 1.0f / 60.0f);
  PunchScale(ball, ball.localScale() * 0.25f, 0.5f, 2, 1);
  world.StepSeconds(1.0f);
  EXPECT_TRUE(Near(ball.localScale(), {1, 1, 1}, 1e-5f));
}

TEST(Tween, RotateByTurnsAboutLocalAxesBeyondHalfACircleAndRestartsFromItsStart) {
  // The spiked ball: 0.75 turns a second about its own up axis, restarted every second.
  TestWorld world;
  Transform& parent = world.Create("Tilted")->transform();
  parent.SetLocalRotation(QuatFromEuler({0, 0, 30}));
  Transform& ball = world.Create("Ball", &parent)->transform();
  ball.SetLocalRotation(QuatFromEuler({90, 0, 0}));
  const Quat start = ball.localRotation();
  TweenRotateBy(ball, {0, 270, 0}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);

  world.Step(6, kEighth);  // 0.75 s: 202.5 degrees
  const Quat expected = start * QuatFromEuler({0, 202.5f, 0});
  EXPECT_NEAR(std::abs(glm::dot(ball.localRotation(), expected)), 1, 1e-5f);
  world.Step(4, kEighth);  // 1.25 s: a quarter into the second cycle, from the start again
  const Quat again = start * QuatFromEuler({0, 67.5f, 0});
  EXPECT_NEAR(std::abs(glm::dot(ball.localRotation(), again)), 1, 1e-5f);
}

TEST(Tween, RotationToAValueTakesTheShorterWay) {
  TestWorld world;
  Transform& t = world.Create("T")->transform();
  t.SetRotation(QuatFromEuler({0, 350, 0}));
  TweenRotation(t, QuatFromEuler({0, 30, 0}), 1).SetEase(Ease::Linear);
  world.Step(4, kEighth);
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), QuatFromEuler({0, 10, 0}))), 1, 1e-5f);
  world.Step(4, kEighth);
  EXPECT_NEAR(std::abs(glm::dot(t.rotation(), QuatFromEuler({0, 30, 0}))), 1, 1e-5f);
}

TEST(Tween, FlashEaseOnAValueReturnsToItsStart) {
  TestWorld world;
  Probe p;
  p.value = 0.2f;
  p.To(world.scene(), 1, 0.5f).SetEase(Ease::Flash, 4);
  world.Step(1, kEighth);
  EXPECT_NEAR(p.value, 1, 1e-5f) << "at the end value after the first flash";
  world.Step(1, kEighth);
  EXPECT_NEAR(p.value, 0.2f, 1e-5f);
  world.Step(2, kEighth);
  EXPECT_FLOAT_EQ(p.value, 0.2f);
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 0u);
}

TEST(Tween, ZeroDurationJumpsToTheEndOnItsFirstStep) {
  TestWorld world;
  Probe p;
  bool done = false;
  p.To(world.scene(), 5, 0).OnComplete([&] { done = true; });
  EXPECT_FLOAT_EQ(p.value, 0) << "nothing happens inside the call that starts it";
  world.Step();
  EXPECT_FLOAT_EQ(p.value, 5);
  EXPECT_TRUE(done);
}
