/*
 * Loads a camera rig from JSON text and runs it until the follow camera has taken over, which ties
 * together component registration, references by object name, priorities and the blend. The
 * components must be registered before the text is read.
 */
#include <gtest/gtest.h>

#include "platform/content/content_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/view/camera_brain.h"
#include "platform/view/view_module.h"
#include "platform/view/virtual_camera.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

TEST(CameraRigContent, ARigAuthoredInAFileFollowsItsTargetWithItsBlendAndNoise) {
  content_test::ContentDir dir;
  RegisterViewComponents();
  TestWorld world;
  SceneObject* rig = ReadPrefabText(R"({
    "name": "Rig",
    "children": [
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "blendTime": 0.5}]},
      {"name": "Dino", "position": [0, 0, 20]},
      {"name": "VCamDna", "position": [0, 5, -8], "components": [{"type": "VirtualCamera", "priority": 10}]},
      {"name": "VCamFollow", "rotation": [30, 0, 0], "components": [
        {"type": "VirtualCamera", "priority": 5, "follow": "Dino", "lookAt": null},
        {"type": "FramingBody", "cameraDistance": 12, "xDamping": 0, "yDamping": 0, "zDamping": 0},
        {"type": "PerlinNoise", "amplitudeGain": 0, "frequencyGain": 2,
         "channels": [{"position": [0.1, 0.1, 0], "rotation": [1, 1, 0], "frequency": 3}]}]}]
  })",
                                    world.scene());
  ASSERT_NE(rig, nullptr);
  auto* brain = rig->Find("Main Camera")->GetComponent<CameraBrain>();
  auto* follow = rig->Find("VCamFollow")->GetComponent<VirtualCamera>();
  auto* noise = rig->Find("VCamFollow")->GetComponent<PerlinNoise>();
  ASSERT_NE(brain, nullptr);
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(noise, nullptr);
  // "Dino" is only a name in the text; it has to resolve to the transform of the object in the
  // same rig.
  EXPECT_EQ(follow->follow.Get(), &rig->Find("Dino")->transform());
  EXPECT_EQ(noise->channels.size(), 1u);

  world.Step(1, 0.125f);
  EXPECT_EQ(brain->liveCamera()->sceneObject().name, "VCamDna");
  // One above the 10 of the other camera, so the follow camera wins and the blend starts.
  follow->SetPriority(10 + 1);
  world.Step(4, 0.125f);  // the authored half-second blend
  EXPECT_FALSE(brain->isBlending());
  // With no damping the camera stands 12 units behind its target along its own view. Pitched down
  // by 30 degrees that is 6 up and about 10.39 back, so roughly 0, 6, 9.61; the noise gain of 0
  // adds nothing to it.
  const Vec3 expected = Vec3(0, 0, 20) - QuatFromEuler({30, 0, 0}) * Vec3(0, 0, 12);
  const Vec3 at = rig->Find("Main Camera")->transform().position();
  EXPECT_NEAR(glm::length(at - expected), 0, 1e-3f);
}
