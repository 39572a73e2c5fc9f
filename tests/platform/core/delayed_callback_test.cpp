/*
 * Checks when callbacks delayed through a component run, and what makes them drop. Each test adds
 * a component with no behaviour of its own, starts waits on it and moves time forward by stepping
 * the world. Nothing runs between steps, so run counts can be checked exactly.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
class Plain : public Component {
 public:
  static constexpr const char* kTypeName = "TestPlain";
};
}  // namespace

TEST(DelayedCallback, ZeroOrNegativeDelayRunsOnALaterFrame) {
  TestWorld world;
  auto* c = world.Create("O")->AddComponent<Plain>();
  int runs = 0;
  c->InvokeDelayed(0, [&] { ++runs; });
  c->InvokeDelayed(-1, [&] { ++runs; });
  EXPECT_EQ(runs, 0) << "never inside the call that starts it";
  world.Step();
  EXPECT_EQ(runs, 2);
  world.Step(5);
  EXPECT_EQ(runs, 2) << "runs once";
}

TEST(DelayedCallback, GameTimeWaitsStopAtTimeScaleZeroRealTimeWaitsDoNot) {
  TestWorld world;
  auto* c = world.Create("O")->AddComponent<Plain>();
  bool game = false, real = false;
  c->InvokeDelayed(1, [&] { game = true; });
  c->InvokeDelayed(
      1, [&] { real = true; }, true);
  Time::SetTimeScale(0);
  // Real time passes the one second mark here while game time gains nothing. At scale 1 the game
  // wait then has 0.9 s, still short, and after 0.2 s more it has 1.1 s.
  world.StepSeconds(1.5f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  world.StepSeconds(0.9f);
  EXPECT_FALSE(game);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(game);
}

TEST(DelayedCallback, DroppedWhenDestroyedOrDeactivatedAndNeverStartedWhileInactive) {
  // Each case is a plain function pointer, which works because the lambdas capture nothing; they
  // get the scene and the object as arguments.
  struct Case {
    const char* what;
    void (*act)(Scene&, SceneObject*);
  };
  const Case cases[] = {
      {"destroy object", [](Scene& s, SceneObject* o) { s.Destroy(o); }},
      {"destroy component", [](Scene& s, SceneObject* o) { s.Destroy(o->GetComponent<Plain>()); }},
      {"deactivate", [](Scene&, SceneObject* o) { o->SetActive(false); }},
      {"deactivate parent", [](Scene&, SceneObject* o) { o->parent()->SetActive(false); }},
      {"disable component", [](Scene&, SceneObject* o) { o->GetComponent<Plain>()->SetEnabled(false); }},
  };
  for (const auto& tc : cases) {
    TestWorld world;
    SceneObject* parent = world.Create("P");
    SceneObject* o = world.Create("O", &parent->transform());
    auto* c = o->AddComponent<Plain>();
    bool ran = false;
    c->InvokeDelayed(0.1f, [&] { ran = true; });
    // Lets the wait get under way first, so that the case interrupts a running callback and not
    // one just started.
    world.Step();
    Ref<SceneObject> alive = o;
    tc.act(world.scene(), o);
    world.StepSeconds(0.5f);
    // After "destroy object" the raw pointer o must not be used, and the Ref tells that. After
    // "destroy component" the object lives on but has no Plain to enable again.
    if (alive && o->GetComponent<Plain>()) {
      // Reactivation does not resume a dropped callback.
      o->SetActive(true);
      o->parent()->SetActive(true);
      o->GetComponent<Plain>()->SetEnabled(true);
      world.StepSeconds(0.5f);
    }
    EXPECT_FALSE(ran) << tc.what;
  }

  TestWorld world;
  SceneObject* o = world.Create("O");
  auto* c = o->AddComponent<Plain>();
  o->SetActive(false);
  bool ran = false;
  // Dropped at the call itself, not held back: even a zero delay does not run once the object is
  // active again.
  c->InvokeDelayed(0, [&] { ran = true; });
  o->SetActive(true);
  world.Step(3);
  EXPECT_FALSE(ran) << "starting one on an inactive object starts nothing";
}

TEST(DelayedCallback, RepeatingTimersAndRoutines) {
  TestWorld world;
  auto* c = world.Create("O")->AddComponent<Plain>();
  std::vector<double> times;
  c->InvokeRepeating(0.5f, 0.25f, [&] { times.push_back(Time::time()); });
  // Steps of 0.01 s up to 1.01 s take in the runs at 0.5, 0.75 and 1.0; the next would be at 1.25.
  // The tolerance of 0.011 below allows for a run one step late plus rounding.
  world.StepSeconds(1.01f, 0.01f);
  ASSERT_EQ(times.size(), 3u);  // 0.5, 0.75, 1.0
  EXPECT_NEAR(times[0], 0.5, 0.011);
  EXPECT_NEAR(times[2], 1.0, 0.011);
  c->CancelInvokes();
  world.StepSeconds(1);
  EXPECT_EQ(times.size(), 3u);

  int polls = 0;
  c->StartRoutine([&] { return ++polls == 3; });
  EXPECT_EQ(polls, 0);
  world.Step(10);
  EXPECT_EQ(polls, 3) << "polled once a frame until it says it is done";
}
