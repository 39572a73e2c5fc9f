/*
 * Pins the order in which a scene runs its component and system hooks, within one frame and from
 * one frame to the next. Recording components and a recording scene system append labels to one
 * log that the test owns; the test steps the world and compares the log with an exact list, its
 * last entry or a count. Because the hooks write through a borrowed pointer, the log is declared
 * before the world and so is destroyed after it.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_system.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {
class PhaseProbe : public SceneSystem {
 public:
  explicit PhaseProbe(Scene& s) : SceneSystem(s) {}
  // Borrowed, and null until the test sets it. The hooks below write through it unchecked, so it
  // has to be set before the first step.
  std::vector<std::string>* out = nullptr;
  void FixedStep(float) override { out->push_back("system.FixedStep"); }
  void Input() override { out->push_back("system.Input"); }
  void Animate(float, float) override { out->push_back("system.Animate"); }
  void LateUpdate() override { out->push_back("system.LateUpdate"); }
  void Render() override { out->push_back("system.Render"); }
  void EndFrame() override { out->push_back("system.EndFrame"); }
};

class DelayOnUpdate : public Recorder {
 public:
  static constexpr const char* kTypeName = "TestDelayOnUpdate";
  // Limits the component to one delayed call; otherwise each update would queue another and the
  // later logs would differ.
  bool scheduled = false;
  void OnUpdate() override {
    Recorder::OnUpdate();
    if (!scheduled) {
      scheduled = true;
      // A delay of 0 does not mean this frame: the call queued by the update of frame 1 shows up
      // in frame 2, after A.OnUpdate and before system.Animate.
      InvokeDelayed(0, [this] { Add("Delayed"); });
    }
  }
};
}  // namespace

TEST(FrameOrder, HooksRunInTheDocumentedOrderWithinAndAcrossFrames) {
  std::vector<std::string> log;  // outlives the world: teardown hooks still record
  TestWorld world;
  world.scene().System<PhaseProbe>().out = &log;

  SceneObject* parent = world.Create("Parent");
  auto* a = parent->AddComponent<DelayOnUpdate>();
  a->label = "A";
  a->out = &log;
  EXPECT_TRUE(log.empty()) << "fields are set after AddComponent, so the first hooks went unrecorded";
  SceneObject* child = world.Create("Child", &parent->transform());
  auto* b = child->AddComponent<Recorder>();
  b->label = "B";
  b->out = &log;

  // A frame of exactly one fixed step: 0.02 s.
  world.Step(1, 0.02f);
  // Both OnStart hooks come before the first fixed step. In the fixed and late phases the
  // components go first and the system follows, while system.Input precedes the updates.
  const std::vector<std::string> frame1 = {
      "A.OnStart",      "B.OnStart",         "A.OnFixedUpdate", "B.OnFixedUpdate", "system.FixedStep",
      "system.Input",   "A.OnUpdate",        "B.OnUpdate",      "system.Animate",  "A.OnLateUpdate",
      "B.OnLateUpdate", "system.LateUpdate", "system.Render",   "system.EndFrame"};
  EXPECT_EQ(log, frame1);

  log.clear();
  // Destroyed between frames, B gets no further update hooks, but its OnDisable and OnDestroy wait
  // until after Render, just before EndFrame.
  world.scene().Destroy(child);
  world.Step(1, 0.02f);
  const std::vector<std::string> frame2 = {"A.OnFixedUpdate", "system.FixedStep",  "system.Input",
                                           "A.OnUpdate",      "A.Delayed",         "system.Animate",
                                           "A.OnLateUpdate",  "system.LateUpdate", "system.Render",
                                           "B.OnDisable",     "B.OnDestroy",       "system.EndFrame"};
  EXPECT_EQ(log, frame2);
}

TEST(FrameOrder, CreationHooksRunAtOnceAndStartOnTheNextFrame) {
  std::vector<std::string> log;  // outlives the world: teardown hooks still record
  TestWorld world;
  SceneObject* o = world.Create("O");
  // Switched off before the component is added, so that the creation hooks wait until label and
  // out are set and can be recorded.
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>();
  r->label = "R";
  r->out = &log;
  r->recordUpdates = false;
  world.Step();
  EXPECT_TRUE(log.empty()) << "nothing runs on an inactive object";
  o->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"R.OnCreate", "R.OnEnable"}));
  world.Step();
  EXPECT_EQ(log.back(), "R.OnStart");
  // Off and on without a step in between adds just OnDisable and OnEnable to the log.
  o->SetActive(false);
  o->SetActive(true);
  world.Step();
  EXPECT_EQ(log,
            (std::vector<std::string>{"R.OnCreate", "R.OnEnable", "R.OnStart", "R.OnDisable", "R.OnEnable"}))
      << "creation and start run once only";
}

TEST(FrameOrder, NoFixedStepAtTimeScaleZeroAndCatchUpAfterwards) {
  std::vector<std::string> log;  // outlives the world: teardown hooks still record
  TestWorld world;
  auto* r = world.Create("O")->AddComponent<Recorder>();
  // No label is set here, so the entries start with the dot, as the counts below expect.
  r->out = &log;
  world.Step(1, 0.02f);  // leaves nothing in the fixed-step accumulator
  log.clear();
  Time::SetTimeScale(0);
  world.Step(10);
  EXPECT_EQ(std::count(log.begin(), log.end(), ".OnFixedUpdate"), 0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  // The ten frozen frames leave no backlog: the next step must give five fixed steps from its own
  // 0.1 s and no more.
  Time::SetTimeScale(1);
  log.clear();
  world.Step(1, 0.1f);  // five fixed steps of 0.02 s
  EXPECT_EQ(std::count(log.begin(), log.end(), ".OnFixedUpdate"), 5);
  log.clear();
  world.Step(1, 5.0f);  // capped at 0.333 s: 16 steps
  EXPECT_EQ(std::count(log.begin(), log.end(), ".OnFixedUpdate"), 16);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaximumDeltaTime);
}
