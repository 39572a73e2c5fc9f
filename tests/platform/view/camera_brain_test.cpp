#include <gtest/gtest.h>

#include <cmath>

#include "platform/view/camera.h"
#include "platform/view/camera_brain.h"
#include "platform/view/virtual_camera.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

constexpr float kEighth = 0.125f;

// Moves its object in OnLateUpdate, as a late-moving target would.
class LateMover : public Component {
 public:
  static constexpr const char* kTypeName = "TestLateMover";
  Vec3 step{0, 0, 0};
  void OnLateUpdate() override { transform().SetPosition(transform().position() + step); }
};

// The game's rig: a scene camera with a brain, a DNA camera standing still and a follow camera
// framing the dinosaur.
struct Rig {
  TestWorld world;
  SceneObject* cameraObject = world.Create("Main Camera");
  Camera* camera = cameraObject->AddComponent<Camera>();
  CameraBrain* brain = cameraObject->AddComponent<CameraBrain>();
  SceneObject* dino = world.Create("Dino");
  SceneObject* dnaObject = world.Create("VCamDna");
  VirtualCamera* dna = dnaObject->AddComponent<VirtualCamera>();
  SceneObject* followObject = world.Create("VCamFollow");
  VirtualCamera* follow = followObject->AddComponent<VirtualCamera>();
  FramingBody* body = followObject->AddComponent<FramingBody>();
  PerlinNoise* noise = followObject->AddComponent<PerlinNoise>();

  Rig() {
    brain->blendTime = 1;
    dnaObject->transform().SetPosition({0, 0, -10});
    dino->transform().SetPosition({100, 0, 0});
    follow->follow = &dino->transform();
    body->cameraDistance = 10;
    body->xDamping = body->yDamping = body->zDamping = 0;
    noise->amplitudeGain = 0;
    dna->SetPriority(10);
    follow->SetPriority(5);
  }
  Vec3 position() const { return cameraObject->transform().position(); }
};

}  // namespace

TEST(CameraBrain, CutsToTheFirstLiveCameraThenBlendsWithAnEaseInOut) {
  Rig rig;
  rig.world.Step(1, kEighth);
  EXPECT_EQ(rig.brain->liveCamera(), rig.dna);
  EXPECT_TRUE(Near(rig.position(), {0, 0, -10}, 1e-3f));

  // The follow view: priorities swapped.
  rig.dna->SetPriority(5);
  rig.follow->SetPriority(10);
  const Vec3 followAt{100, 0, -10};
  rig.world.Step(2, kEighth);  // a quarter of the blend
  EXPECT_EQ(rig.brain->liveCamera(), rig.follow);
  EXPECT_TRUE(rig.brain->isBlending());
  const float quarter = (1 - std::cos(3.14159265f / 4)) / 2;
  EXPECT_TRUE(Near(rig.position(), followAt * quarter + Vec3(0, 0, -10) * (1 - quarter), 1e-3f));
  EXPECT_LT(rig.position().x, 25) << "eases in: slower than linear at first";
  rig.world.Step(2, kEighth);
  EXPECT_TRUE(Near(rig.position(), {50, 0, -10}, 1e-3f));
  rig.world.Step(4, kEighth);
  EXPECT_FALSE(rig.brain->isBlending());
  EXPECT_TRUE(Near(rig.position(), followAt, 1e-3f));
}

TEST(CameraBrain, EqualPrioritiesGoToTheCameraRaisedLast) {
  Rig rig;
  rig.follow->SetPriority(10);  // raised after the DNA camera's 10
  rig.brain->blendTime = 0;
  rig.world.Step(1, kEighth);
  EXPECT_EQ(rig.brain->liveCamera(), rig.follow);

  rig.dna->SetPriority(10);  // the same value again is no raise
  rig.world.Step(1, kEighth);
  EXPECT_EQ(rig.brain->liveCamera(), rig.follow);

  rig.dnaObject->SetActive(false);
  rig.dnaObject->SetActive(true);  // enabling counts as a raise
  rig.world.Step(1, kEighth);
  EXPECT_EQ(rig.brain->liveCamera(), rig.dna);
  EXPECT_TRUE(Near(rig.position(), {0, 0, -10}, 1e-3f));  // blend time 0 cuts

  rig.dnaObject->SetActive(false);  // a disabled camera is no candidate
  rig.world.Step(1, kEighth);
  EXPECT_EQ(rig.brain->liveCamera(), rig.follow);
}

TEST(CameraBrain, AnInterruptedBlendStartsAgainFromTheViewOnScreen) {
  Rig rig;
  rig.world.Step(1, kEighth);
  rig.follow->SetPriority(20);
  rig.world.Step(4, kEighth);  // half way to the follow view
  const Vec3 mid = rig.position();
  EXPECT_TRUE(Near(mid, {50, 0, -10}, 1e-3f));
  rig.follow->SetPriority(1);  // back to the DNA view
  rig.world.Step(1, kEighth);
  EXPECT_LT(glm::length(rig.position() - mid), 5.0f) << "no jump back to either end";
  EXPECT_LT(rig.position().x, mid.x);
  rig.world.Step(8, kEighth);
  EXPECT_TRUE(Near(rig.position(), {0, 0, -10}, 1e-3f));
}

TEST(CameraBrain, BlendsHoldAtTimeScaleZero) {
  Rig rig;
  rig.world.Step(1, kEighth);
  rig.follow->SetPriority(20);
  rig.world.Step(4, kEighth);
  Time::SetTimeScale(0);
  rig.world.Step(20, kEighth);
  EXPECT_TRUE(Near(rig.position(), {50, 0, -10}, 1e-3f));
  Time::SetTimeScale(1);
  rig.world.Step(4, kEighth);
  EXPECT_TRUE(Near(rig.position(), {100, 0, -10}, 1e-3f));
}

TEST(FramingBody, EqualDampingOnThreeAxesClosesNinetyNinePercentInTheDampingTime) {
  Rig rig;
  rig.follow->SetPriority(20);
  rig.body->xDamping = rig.body->yDamping = rig.body->zDamping = 1;
  rig.world.Step(1, kEighth);
  EXPECT_TRUE(Near(rig.position(), {100, 0, -10}, 1e-3f));  // placed at once when it first goes live

  rig.dino->transform().SetPosition({110, 10, 10});
  rig.world.Step(4, kEighth);  // half the damping time: 90 % of the gap closed
  EXPECT_TRUE(Near(rig.position(), {109, 9, -1}, 1e-2f));
  rig.world.Step(4, kEighth);
  EXPECT_TRUE(Near(rig.position(), {109.9f, 9.9f, -0.1f}, 1e-2f));

  // Per axis: x rigid, y slow.
  rig.body->xDamping = 0;
  rig.body->yDamping = 2;
  rig.dino->transform().SetPosition({120, 20, 10});
  rig.world.Step(1, kEighth);
  EXPECT_NEAR(rig.position().x, 120, 1e-3f);
  // A quarter of the gap goes in an eighth of a second with 2 s of damping.
  EXPECT_NEAR(rig.position().y, 9.9f + 10.1f * (1 - std::exp(-4.60517f * 0.125f / 2)), 1e-2f);
}

TEST(FramingBody, FollowsTargetsMovedInLateUpdateInTheSameFrame) {
  Rig rig;
  rig.follow->SetPriority(20);
  rig.dino->AddComponent<LateMover>()->step = {1, 0, 0};
  rig.world.Step(3, kEighth);
  // The brain runs after the mover in every frame.
  EXPECT_TRUE(Near(rig.position(), rig.dino->transform().position() - Vec3(0, 0, 10), 1e-3f));
}

TEST(FramingBody, ShowsTheTrackedPointAtItsScreenPositionInBothProjections) {
  Rig rig;
  rig.follow->SetPriority(20);
  rig.body->screenX = 0.3f;
  rig.body->screenY = 0.6f;
  rig.body->trackedObjectOffset = {0, 1, 0};
  rig.followObject->transform().SetRotation(QuatFromEuler({20, 30, 0}));
  for (bool ortho : {false, true}) {
    rig.camera->orthographic = ortho;
    rig.world.Step(1, kEighth);
    const Vec3 seen = rig.camera->WorldToViewportPoint(rig.dino->transform().position() + Vec3(0, 1, 0));
    EXPECT_NEAR(seen.x, 0.3f, 1e-3f) << "orthographic " << ortho;
    EXPECT_NEAR(seen.y, 0.6f, 1e-3f);
    EXPECT_NEAR(seen.z, 10, 1e-3f) << "the camera distance ahead";
  }
}

TEST(VirtualCamera, LookAtTurnsTheCameraToFaceItsTarget) {
  Rig rig;
  rig.dna->lookAt = &rig.dino->transform();
  rig.world.Step(1, kEighth);
  const Vec3 towards = glm::normalize(rig.dino->transform().position() - rig.position());
  EXPECT_TRUE(Near(rig.cameraObject->transform().forward(), towards, 1e-3f));
}

TEST(PerlinNoise, AmplitudeGainShakesTheLiveCameraOnlyAndZeroStopsItExactly) {
  Rig rig;
  rig.follow->SetPriority(20);
  rig.world.Step(1, kEighth);

  rig.noise->amplitudeGain = 3.5f;
  float largest = 0, largestTurn = 0;
  for (int i = 0; i < 30; ++i) {
    rig.world.Step(1, 1.0f / 60.0f);
    const Vec3 off = rig.position() - Vec3(100, 0, -10);
    largest = std::max(largest, glm::length(off));
    largestTurn = std::max(largestTurn, glm::degrees(glm::angle(rig.cameraObject->transform().rotation())));
    EXPECT_TRUE(
        Near(rig.followObject->transform().position(), {100, 0, -10}, 1e-5f));  // the rig itself is still
  }
  EXPECT_GT(largest, 0.01f) << "the view shakes";
  EXPECT_GT(largestTurn, 0.1f);
  const NoiseChannel& ch = rig.noise->channels.front();
  EXPECT_LE(largest, 3.5f * glm::length(ch.position) + 1e-4f) << "within the profile's amplitude";

  rig.noise->amplitudeGain = 0;
  rig.world.Step(1, 1.0f / 60.0f);
  EXPECT_TRUE(Near(rig.position(), {100, 0, -10}, 1e-6f));
  EXPECT_NEAR(glm::angle(rig.cameraObject->transform().rotation()), 0, 1e-6f);

  // A shake of the follow camera while the DNA camera is live shows nothing.
  rig.follow->SetPriority(1);
  rig.brain->blendTime = 0;
  rig.noise->amplitudeGain = 3.5f;
  rig.world.Step(5, 1.0f / 60.0f);
  EXPECT_TRUE(Near(rig.position(), {0, 0, -10}, 1e-6f));
}

TEST(PerlinNoise, IsSmoothBoundedAndRepeatable) {
  float previous = Perlin1D(0, 7);
  float largest = 0;
  for (int i = 1; i <= 4000; ++i) {
    const double x = i * 0.005;
    const float v = Perlin1D(x, 7);
    EXPECT_LE(std::abs(v), 1.0f);
    EXPECT_LT(std::abs(v - previous), 0.05f) << "no jumps at x = " << x;
    EXPECT_EQ(v, Perlin1D(x, 7));
    largest = std::max(largest, std::abs(v));
    previous = v;
  }
  EXPECT_GT(largest, 0.3f) << "it does wander";
  EXPECT_NE(Perlin1D(3.5, 7), Perlin1D(3.5, 8)) << "seeds give other sequences";
}

// From the DNA view to the follow view the two cameras face each other across the strand and
// the dinosaur: the blend swings round them at the framing distance and keeps the horizon level,
// where a straight line would cut through the subject and a shortest-arc turn would roll.
TEST(CameraBlend, CamerasFacingEachOtherSwingRoundTheirSubjectUpright) {
  const CameraState dna{{0, 3, 10}, QuatFromEuler({0, 180, 0}), 10};
  const CameraState follow{{0, 5, -12}, QuatFromEuler({22, 0, 0}), 12};
  for (const float t : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(t);
    const CameraState s = BlendStates(dna, follow, t);
    const Vec3 pivotDna = dna.position + dna.rotation * axis::kForward * 10.0f;
    const Vec3 pivotFollow = follow.position + follow.rotation * axis::kForward * 12.0f;
    const Vec3 pivot = pivotDna + (pivotFollow - pivotDna) * t;
    EXPECT_NEAR(glm::length(s.position - pivot), 10 + 2 * t, 1e-3f) << "keeps its distance from the subject";
    EXPECT_TRUE(Near(s.position + s.rotation * axis::kForward * s.focusDistance, pivot, 1e-3f)) << "faces it";
    EXPECT_NEAR((s.rotation * axis::kRight).y, 0, 1e-4f) << "no roll";
  }
  EXPECT_TRUE(Near(BlendStates(dna, follow, 0).position, dna.position, 1e-3f));
  EXPECT_TRUE(Near(BlendStates(dna, follow, 1).position, follow.position, 1e-3f));
}

TEST(CameraBlend, WithoutASubjectThePositionGoesStraight) {
  const CameraState a{{0, 0, 0}, QuatFromEuler({0, 0, 0})};
  const CameraState b{{10, 2, 0}, QuatFromEuler({0, 90, 0}), 8};
  const CameraState s = BlendStates(a, b, 0.5f);
  EXPECT_TRUE(Near(s.position, {5, 1, 0}, 1e-4f));
  EXPECT_NEAR(EulerFromQuat(s.rotation).y, 45, 1e-2f);
}
