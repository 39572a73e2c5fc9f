/*
 * Checks that an Animator can take its motions from a JSON template named by motionSource, first
 * with a small template written for the test and then with the shipped ones. Prefab text is read
 * into a test world, bools and triggers are set on the Animator, and the world is stepped by known
 * times so that the pose of a part can be predicted. The components are registered before the
 * first prefab is read. The second test points the content root at the source tree, and so follows
 * whatever motions are shipped there.
 */
#include <gtest/gtest.h>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/content/content_fixture.h"
#include "platform/content/prefab_reader.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

TEST(AnimatorContent, MotionsComeFromTheFileOrFromASharedTemplate) {
  content_test::ContentDir dir;
  RegisterAnimComponents();
  dir.Write("Resources/Animation/Walker.json", R"({
    "name": "Walker",
    "components": [{"type": "Animator", "motions": [
      {"name": "Idle", "frequency": 0.5, "fade": 0, "channels": [{"part": "Tail", "rotation": [0, 12, 0]}]},
      {"name": "Walk", "when": "Moving", "frequency": 1, "fade": 0, "channels": [
        {"part": "LegL", "rotation": [30, 0, 0]},
        {"part": "LegR", "rotation": [30, 0, 0], "phase": 0.5}]},
      {"name": "Die", "when": "Die", "loop": false, "hold": true, "duration": 0.5, "fade": 0,
       "channels": [{"part": "Body", "rotation": [0, 0, 90]}]}]}]
  })");
  TestWorld world;
  SceneObject* shared = ReadPrefabText(R"({
    "name": "Raptor",
    "components": [{"type": "Animator", "motionSource": "@Animation/Walker", "speed": 2}],
    "children": [{"name": "Body", "children": [{"name": "LegL"}, {"name": "LegR"}, {"name": "Tail"}]}]
  })",
                                       world.scene());
  // Names the same template as the object above but also lists a motion of its own, which sets the
  // two sources against each other: one motion is expected, not three or four.
  SceneObject* own = ReadPrefabText(R"({
    "name": "Bronto",
    "components": [{"type": "Animator", "motionSource": "@Animation/Walker", "motions": [
      {"name": "Sway", "fade": 0, "frequency": 0.25, "channels": [{"part": "Neck", "position": [0, 0.5, 0]}]}]}],
    "children": [{"name": "Neck"}]
  })",
                                    world.scene());
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(own, nullptr);
  Animator* raptor = shared->GetComponent<Animator>();
  Animator* bronto = own->GetComponent<Animator>();
  ASSERT_NE(raptor, nullptr);
  EXPECT_FLOAT_EQ(raptor->speed, 2);
  EXPECT_EQ(raptor->Motions().size(), 3u) << "the template's motions";
  EXPECT_EQ(bronto->Motions().size(), 1u) << "its own list wins";

  raptor->SetBool("Moving", true);
  world.Step(1, 0.125f);  // a quarter cycle at double speed
  EXPECT_EQ(raptor->currentMotion(), "Walk");
  Transform* leg = shared->transform().Find("Body/LegL");
  // The angle between two rotations is 2 * acos(|dot|). The absolute value is there because q and
  // -q are the same rotation, and the cap at 1 because rounding just above it would make acos
  // return NaN.
  EXPECT_NEAR(
      glm::degrees(
          2 * std::acos(std::min(1.0f, std::abs(glm::dot(leg->localRotation(), QuatFromEuler({30, 0, 0})))))),
      0, 0.05f);
  EXPECT_EQ(bronto->currentMotion(), "Sway");
  // Together with the first step this makes 0.125 + 3 * 0.2917 = 1 s, and 1 s at 0.25 Hz is a
  // quarter cycle, where the sine is 1 and the neck is up by its full 0.5.
  world.Step(1, 0.875f / 3);  // on to a quarter of a 0.25 Hz cycle (frames under the cap)
  world.Step(2, 0.875f / 3);
  EXPECT_NEAR(own->transform().Find("Neck")->localPosition().y, 0.5f, 1e-4f);

  raptor->SetTrigger("Die");
  // Four steps at speed 2 are 1 s of motion, past the 0.5 s that Die lasts. It is still current
  // because the template says hold.
  world.Step(4, 0.125f);
  EXPECT_EQ(raptor->currentMotion(), "Die");
  EXPECT_FALSE(raptor->GetTrigger("Die"));
}

TEST(AnimatorContent, ShippedMotionTemplatesDriveEveryConventionalPart) {
  // The source tree's content: the motion templates that dinosaur prefabs point at.
  Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
  RegisterAnimComponents();
  for (const char* kind : {"Walker", "Flyer", "Swimmer"}) {
    SCOPED_TRACE(kind);
    TestWorld world;
    const std::string text = std::string(R"({"name": "Dino", "components": [{"type": "Animator",
        "motionSource": "@Animation/)") +
                             kind + R"("}], "children": [{"name": "Body", "children": [
        {"name": "Head"}, {"name": "Tail"}, {"name": "LegFrontLeft"}, {"name": "LegFrontRight"},
        {"name": "LegBackLeft"}, {"name": "LegBackRight"}, {"name": "WingLeft"}, {"name": "WingRight"}]}]})";
    SceneObject* dino = ReadPrefabText(text, world.scene());
    ASSERT_NE(dino, nullptr);
    Animator* a = dino->GetComponent<Animator>();
    // The test plays five: one with no bool set, one each for Moving and RunFast, then Attack and
    // Die.
    ASSERT_GE(a->Motions().size(), 5u);
    // The empty entry sets nothing and so tests the resting motion. Bools are not cleared between
    // rounds, so RunFast is tried with Moving still on.
    for (const char* state : {"", "Moving", "RunFast"}) {
      if (*state) a->SetBool(state, true);
      world.Step(30, 1.0f / 60.0f);
      // Every part the playing motion names is away from its rest pose at some point.
      const AnimMotion* playing = nullptr;
      // currentMotion gives only a name, so the motion itself is looked up to learn which parts it
      // should move.
      for (const AnimMotion& m : a->Motions())
        if (m.name == a->currentMotion()) playing = &m;
      ASSERT_NE(playing, nullptr) << "bool " << state;
      EXPECT_TRUE(playing->loop);
      for (const AnimChannel& ch : playing->channels) {
        // Body is a direct child of the root and the other parts hang below it, hence the two
        // forms of path.
        Transform* part = dino->transform().Find(ch.part == "Body" ? "Body" : "Body/" + ch.part);
        ASSERT_NE(part, nullptr) << ch.part;
        float moved = 0;
        // The largest value over 20 frames is kept, since a swinging part passes through rest and
        // one frame alone could miss it. The prefab gives no positions or rotations, so distance
        // from zero and angle are the movement itself.
        for (int i = 0; i < 20; ++i) {
          world.Step(1, 1.0f / 60.0f);
          moved = std::max({moved, glm::length(part->localPosition()), glm::angle(part->localRotation())});
        }
        EXPECT_GT(moved, 1e-3f) << playing->name << " moves " << ch.part;
      }
    }
    a->SetTrigger("Attack");
    world.Step(1, 1.0f / 60.0f);
    EXPECT_EQ(a->currentMotion(), "Attack");
    // Set one frame after Attack began. A second later Die must be the current motion, and still
    // be so if it has already played out.
    a->SetTrigger("Die");
    world.Step(60, 1.0f / 60.0f);
    EXPECT_EQ(a->currentMotion(), "Die");
    EXPECT_FALSE(world.Logged("names part")) << "every part is found";
  }
}
