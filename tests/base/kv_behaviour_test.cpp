/*
 * Checks what KVBehaviour offers the components built on it: delayed callbacks, a registry of
 * singletons, a destroy hook that tells play from quitting, screen scaling and keyboard entry,
 * along with helpers for scene objects and transforms. Time moves only when a test steps its
 * TestWorld, so the timed checks act, step and then look at the result. The registry entries, the
 * time scale, the screen size and the keyboard are reached through static members rather than
 * through the world object.
 */
#include <gtest/gtest.h>

#include "base/data_manager.h"
#include "base/kv_behaviour.h"
#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/keyboard.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {
// The smallest concrete component on KVBehaviour. It counts calls of OnDestroyNotQuitting through
// a pointer, as the count must outlive the component; with a null pointer nothing is counted.
class Probe : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "TestKVProbe";
  int* notQuitting = nullptr;
  void OnDestroyNotQuitting() override {
    if (notQuitting) ++*notQuitting;
  }
};
}  // namespace

TEST(KVBehaviour, InvokeCallbackNeverRunsInsideTheCallAndFollowsTheChosenClock) {
  TestWorld world;
  auto* c = world.Create("O")->AddComponent<Probe>();
  int zero = 0;
  bool game = false, real = false;
  c->InvokeCallback(
      0, [&] { ++zero; }, false);
  // Even a delay of 0 waits for the next step, so a caller can finish its own work before the
  // callback runs.
  EXPECT_EQ(zero, 0);
  world.Step();
  EXPECT_EQ(zero, 1);
  c->InvokeCallback(
      1, [&] { game = true; }, false);
  c->InvokeCallback(
      1, [&] { real = true; }, true);
  Time::SetTimeScale(0);
  // 1.2 seconds exceed both delays of 1, so only the choice of clock, the last argument, can hold
  // the first callback back.
  world.StepSeconds(1.2f);
  EXPECT_FALSE(game) << "game time stands still at time scale 0";
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  world.StepSeconds(1.1f);
  EXPECT_TRUE(game);
}

TEST(KVBehaviour, WaitingCallbackIsDroppedByDestructionOrDeactivation) {
  for (bool destroy : {true, false}) {
    TestWorld world;
    SceneObject* o = world.Create("O");
    auto* c = o->AddComponent<Probe>();
    bool ran = false;
    c->InvokeCallback(
        0.1f, [&] { ran = true; }, false);
    if (destroy)
      world.scene().Destroy(c);
    else
      o->SetActive(false);
    world.StepSeconds(0.5f);
    // Activating again and waiting past the 0.1 seconds tells a dropped callback from one that was
    // merely paused.
    if (!destroy) {
      o->SetActive(true);
      world.StepSeconds(0.5f);
    }
    EXPECT_FALSE(ran) << (destroy ? "destroyed" : "deactivated, then activated again");
  }
}

TEST(KVBehaviour, RoutineStartedOnAnotherComponentWaitsTheSameWay) {
  TestWorld world;
  auto* owner = world.Create("Owner")->AddComponent<Probe>();
  bool ran = false;
  // The static routine is tied to no component until StartRoutine hands it to owner. The waits of
  // 0.4 and then 0.2 seconds bracket the delay of 0.5.
  owner->StartRoutine(KVBehaviour::InvokeCallbackRoutine(
      0.5f, [&] { ran = true; }, false));
  world.StepSeconds(0.4f);
  EXPECT_FALSE(ran);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(ran);
}

TEST(KVBehaviour, DestroyNotQuittingRunsDuringPlayButNotWhileQuitting) {
  // Declared outside the block because it is read after the world is gone, when a call from the
  // second probe during the teardown would show.
  int count = 0;
  {
    TestWorld world;
    auto* played = world.Create("Played")->AddComponent<Probe>();
    played->notQuitting = &count;
    world.Create("Stays")->AddComponent<Probe>()->notQuitting = &count;
    world.scene().Destroy(played);
    world.Step();
    EXPECT_EQ(count, 1);
    world.scene().Quit();
  }
  EXPECT_EQ(count, 1) << "the component torn down by the quit stays silent";
}

TEST(KVBehaviour, RegistryEntriesAreLivenessTestedAndKvManagerCannotBeAssigned) {
  TestWorld world;
  SceneObject* o = world.Create("Game");
  auto* g = o->AddComponent<Game>();
  EXPECT_EQ(KVBehaviour::GAME.Get(), g);
  EXPECT_FALSE(KVBehaviour::IsInit()) << "no DataManager, ResourcesManager, Player or Cam yet";
  const auto before = KVBehaviour::KVMANAGER;
  // The call must leave the registry entry as it was, so its handle is compared with a copy taken
  // beforehand.
  g->SetKvManager(nullptr);
  EXPECT_EQ(KVBehaviour::KVMANAGER.handle(), before.handle());
  world.scene().Destroy(o);
  world.Step();
  EXPECT_FALSE(KVBehaviour::GAME) << "a destroyed owner reads as empty";
}

TEST(KVBehaviour, IsInitNeedsAllFiveGameSingletonsAlive) {
  TestWorld world;
  world.Create("Game")->AddComponent<Game>();
  world.Create("Data")->AddComponent<DataManager>();
  SceneObject* cam = world.Create("Cam");
  EXPECT_FALSE(KVBehaviour::IsInit());
  SceneObject* catalogue = world.Create("Catalogue");
  // The object is inactive while the component is added, so numberMaps is already 0 by the time
  // the component becomes active.
  catalogue->SetActive(false);
  catalogue->AddComponent<ResourcesManager>()->numberMaps = 0;
  catalogue->SetActive(true);
  // The player and camera rig types come with the run subsystem, which the frame does not see:
  // for those two entries IsInit can test only that the target lives, so any live component
  // passes there. Nothing reads these two entries as their types here.
  KVBehaviour::PLAYER.SetObject(world.Create("Player")->AddComponent<Probe>());
  EXPECT_FALSE(KVBehaviour::IsInit());
  KVBehaviour::CAM.SetObject(cam->AddComponent<Probe>());
  EXPECT_TRUE(KVBehaviour::IsInit());

  // The entries the frame knows the types of are read as those types.
  const Ref<Game> game = KVBehaviour::GAME;
  // The Probe is alive but is no Game, so being alive isn't enough for this entry. The real
  // reference was saved above and is put back below, which shows that only the type was at fault.
  KVBehaviour::GAME.SetObject(cam->GetComponent<Probe>());
  EXPECT_FALSE(KVBehaviour::GAME) << "a component of another type reads as empty";
  EXPECT_FALSE(KVBehaviour::IsInit());
  KVBehaviour::GAME = game;
  EXPECT_TRUE(KVBehaviour::IsInit());

  world.scene().Destroy(cam);
  world.Step();
  EXPECT_FALSE(KVBehaviour::IsInit()) << "a destroyed camera rig reads as empty";
}

TEST(KVBehaviour, ScreenScaleAgainstThePortraitReference) {
  TestWorld world;
  // 624 is half the reference width of 1248, while 2688 equals the reference height, so the two
  // scales differ and a mix-up between them would show.
  Input::SetScreenSize({624, 2688});
  EXPECT_FLOAT_EQ(KVBehaviour::ScreenScaleW(), 0.5f);
  EXPECT_FLOAT_EQ(KVBehaviour::ScreenScaleH(), 1.0f);
}

TEST(KvSceneObjectExtensions, AddedChildSitsAtTheWorldOriginUnderAnOffsetParent) {
  TestWorld world;
  SceneObject* parent = world.Create("P");
  parent->transform().SetPosition({3, -2, 7});
  parent->transform().SetEulerAngles({0, 90, 0});
  SceneObject* child = KvSceneObjectExtensions::AddSceneObject(*parent, "Trash");
  EXPECT_EQ(child->name, "Trash");
  EXPECT_EQ(child->parent(), parent);
  EXPECT_NEAR(glm::length(child->transform().position()), 0.0f, 1e-5f);
}

TEST(KVTransformExtensions, ResetsLocalOrWorldPlacement) {
  TestWorld world;
  SceneObject* parent = world.Create("P");
  parent->transform().SetPosition({1, 2, 3});
  SceneObject* o = world.Create("O", &parent->transform());
  o->transform().SetLocalPosition({4, 5, 6});
  o->transform().SetLocalScale({2, 2, 2});
  KVTransformExtensions::ResetLocalTransform(o->transform());
  EXPECT_NEAR(glm::length(o->transform().position() - Vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1));
  KVTransformExtensions::ResetWorldTransform(o->transform());
  EXPECT_NEAR(glm::length(o->transform().position()), 0.0f, 1e-5f);
  // At the world origin under a parent at (1, 2, 3), the local position has to be the negated
  // offset.
  EXPECT_NEAR(glm::length(o->transform().localPosition() - Vec3(-1, -2, -3)), 0.0f, 1e-5f);
}

TEST(KVBehaviour, KeyboardHandsOverConfirmedTextOnly) {
  struct Case {
    const char* what;
    void (*finish)(TextKeyboard&);
    bool delivered;
  };
  const Case cases[] = {{"done", [](TextKeyboard& k) { k.Submit(); }, true},
                        {"cancelled", [](TextKeyboard& k) { k.Cancel(); }, false},
                        {"lost focus", [](TextKeyboard& k) { k.LoseFocus(); }, false}};
  for (const Case& tc : cases) {
    TestWorld world;
    Keyboard::Reset();
    auto* c = world.Create("O")->AddComponent<Probe>();
    std::vector<std::string> got;
    // The typed text is added to the initial "Re" and cut at the limit of 4, the last argument:
    // "Re" and "xosaur" give "Rexo".
    c->OpenKeyboard([&](const std::string& t) { got.push_back(t); }, "Re", KeyboardType::Default, false,
                    false, false, false, "Name", 4);
    ASSERT_NE(Keyboard::current(), nullptr);
    Keyboard::TypeText("xosaur");
    world.Step();
    EXPECT_TRUE(got.empty()) << "nothing while the keyboard is open";
    tc.finish(*Keyboard::current());
    world.Step(2);
    EXPECT_EQ(got, tc.delivered ? std::vector<std::string>{"Rexo"} : std::vector<std::string>{}) << tc.what;
  }
  TestWorld world;
  Keyboard::SetSupported(false);
  bool called = false;
  world.Create("O")->AddComponent<Probe>()->OpenKeyboard([&](const std::string&) { called = true; });
  world.Step(2);
  EXPECT_FALSE(called);
  // Keyboard state is static, so support switched off here could otherwise reach later tests.
  Keyboard::Reset();
}
