/*
 * Checks that a camera's conversions between world, viewport, screen and ray agree with each
 * other, and how the main camera, the drawn layers and the view height are chosen. The tests with
 * a bool parameter run in both projections on the same CameraWorld and compare conversions with
 * one another. The later ones pin down values for known angles and sizes. Screen points carry the
 * depth ahead of the camera in z.
 */
#include "platform/view/camera.h"

#include <gtest/gtest.h>

#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

// Takes away the part of d that runs along the ray and measures the rest, which needs a direction
// of unit length. It measures to the whole line, so a point behind the origin also counts as near.
float DistanceToRay(const Ray& r, const Vec3& p) {
  const Vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

// A portrait screen of aspect 0.5 with a camera off the origin. Both the field of view and the
// orthographic size are set, so the flag alone picks the projection. The world owns the camera, so
// the pointer is good only as long as this struct.
struct CameraWorld {
  TestWorld world;
  Camera* camera = nullptr;
  explicit CameraWorld(bool orthographic) {
    Input::SetScreenSize({600, 1200});
    SceneObject* o = world.Create("Camera");
    camera = o->AddComponent<Camera>();
    camera->orthographic = orthographic;
    camera->fieldOfView = 60;
    camera->orthographicSize = 4;
    o->transform().SetPosition({1, 2, -10});
  }
};
}  // namespace

// The parameter is the orthographic flag.
class CameraProjection : public ::testing::TestWithParam<bool> {};

TEST_P(CameraProjection, ScreenPointRayPassesThroughTheWorldPointShownThere) {
  CameraWorld w(GetParam());
  w.camera->transform().SetEulerAngles({20, 30, 0});
  const Vec3 targets[] = {{1, 2, 0}, {3, -1, 5}, {-2, 4, 12}};
  for (const Vec3& target : targets) {
    const Vec3 screen = w.camera->WorldToScreenPoint(target);
    const Ray ray = w.camera->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_LT(DistanceToRay(ray, target), 1e-3f)
        << "target " << target.x << "," << target.y << "," << target.z;
    // The ray starts on the near plane, in front of the camera, and runs away from it.
    const Vec3 forward = w.camera->transform().forward();
    EXPECT_NEAR(glm::dot(ray.origin - w.camera->transform().position(), forward), w.camera->nearClipPlane,
                1e-4f);
    // DistanceToRay would accept a ray pointing backwards, so the direction is checked separately.
    EXPECT_GT(glm::dot(ray.direction, forward), 0.0f);
  }
}

TEST_P(CameraProjection, WorldToScreenAndBackIsTheSamePoint) {
  CameraWorld w(GetParam());
  w.camera->transform().SetEulerAngles({-15, 200, 10});
  // Seen from 1, 2, -10 with a yaw of 200 degrees, the first two points are behind the camera and
  // the third is ahead, so the round trip has to hold for negative depths too.
  const Vec3 points[] = {{0, 0, 0}, {4, 7, -3}, {-6, 1, -20}};
  for (const Vec3& p : points) {
    const Vec3 screen = w.camera->WorldToScreenPoint(p);
    EXPECT_TRUE(Near(w.camera->ScreenToWorldPoint(screen), p, 1e-3f));
    EXPECT_TRUE(
        Near(w.camera->ViewportToScreenPoint(w.camera->ScreenToViewportPoint(screen)), screen, 1e-3f));
  }
}

TEST_P(CameraProjection, ProjectionMatrixMapsTheViewVolumeToGlClipSpace) {
  CameraWorld w(GetParam());
  const Camera& c = *w.camera;
  const Mat4 proj = c.projectionMatrix();
  // Takes a camera-space point through the projection and the divide by w. Camera space has z
  // growing ahead of the camera, so the clip planes go in as positive z.
  auto ndc = [&](const Vec3& local) {
    const Vec4 clip = proj * Vec4(local, 1);
    return Vec3(clip) / clip.w;
  };
  EXPECT_NEAR(ndc({0, 0, c.nearClipPlane}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(ndc({0, 0, c.farClipPlane}).z, 1.0f, 1e-3f);
  // The world is left-handed: a point to the camera's right lands on the right of the screen,
  // at the edge for the top-right viewport corner.
  const float z = 10;
  const Vec3 corner = c.ViewportToWorldPoint({1, 1, z});
  const Vec3 local = Vec3(c.worldToCameraMatrix() * Vec4(corner, 1));
  // Depth must depend on z alone, so the corner is expected to have the same depth as the point
  // straight ahead.
  EXPECT_TRUE(Near(ndc(local), {1, 1, ndc({0, 0, z}).z}, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Both, CameraProjection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(Camera, ScreenCentreRayFollowsForwardAndEdgesFollowTheProjection) {
  {
    CameraWorld w(false);
    const Ray centre = w.camera->ScreenPointToRay({300, 600, 0});
    EXPECT_TRUE(Near(centre.direction, {0, 0, 1}, 1e-3f));
    // Top edge of a 60 degree vertical view: 30 degrees up.
    const Ray top = w.camera->ScreenPointToRay({300, 1200, 0});
    // The direction has unit length, so its y is the sine of the angle above the horizon.
    EXPECT_NEAR(glm::degrees(glm::asin(top.direction.y)), 30.0f, 1e-3f);
  }
  {
    CameraWorld w(true);
    // Orthographic: parallel rays, the top edge orthographicSize above the camera, the right edge
    // orthographicSize * aspect (600 / 1200) to its right.
    const Ray top = w.camera->ScreenPointToRay({300, 1200, 0});
    EXPECT_TRUE(Near(top.direction, {0, 0, 1}, 1e-3f));
    // 2 + 4 = 6 up; the right edge below is 1 + 4 * 0.5 = 3 across.
    EXPECT_TRUE(Near(top.origin, {1, 6, -10 + w.camera->nearClipPlane}, 1e-3f));
    const Ray right = w.camera->ScreenPointToRay({600, 600, 0});
    EXPECT_TRUE(Near(right.origin, {3, 2, -10 + w.camera->nearClipPlane}, 1e-3f));
  }
}

TEST(Camera, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
  TestWorld world;
  EXPECT_EQ(Camera::main(), nullptr);
  SceneObject* a = world.Create("A");
  Camera* ca = a->AddComponent<Camera>();
  SceneObject* b = world.Create("B");
  Camera* cb = b->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), ca);
  b->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), cb);
  // An inactive object loses its claim in spite of the tag, and below a disabled component does as
  // well.
  b->SetActive(false);
  EXPECT_EQ(Camera::main(), ca);
  ca->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  b->SetActive(true);
  EXPECT_EQ(Camera::main(), cb);
  world.scene().Destroy(b);
  // The frame lets the destruction take effect. The other camera is still disabled, so none is
  // left.
  world.Step();
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, DrawsTheLayersWhoseCullingMaskBitIsSet) {
  TestWorld world;
  Camera& camera = *world.Create("Camera")->AddComponent<Camera>();
  for (int layer = 0; layer < 32; ++layer) EXPECT_TRUE(camera.DrawsLayer(layer)) << layer;
  camera.cullingMask = ~(1 << 5);
  EXPECT_FALSE(camera.DrawsLayer(5));
  EXPECT_TRUE(camera.DrawsLayer(4));
  EXPECT_TRUE(camera.DrawsLayer(6));
  // Bit 31 is the sign bit of the mask, so it is shifted as unsigned and then cast; the layer test
  // has to work on a negative mask.
  camera.cullingMask = static_cast<std::int32_t>(1u << 31);
  EXPECT_TRUE(camera.DrawsLayer(31));
  EXPECT_FALSE(camera.DrawsLayer(0));
}

TEST(Camera, HalfHeightAtADepthFollowsTheFieldOfViewOrTheOrthographicSize) {
  TestWorld world;
  Camera& camera = *world.Create("Camera")->AddComponent<Camera>();
  camera.orthographic = false;
  camera.fieldOfView = 90;
  // Half the height is depth times the tangent of half the angle: 3 * tan 45 = 3, and below 2 *
  // tan 30 = 2 / sqrt 3.
  EXPECT_NEAR(camera.HalfHeightAt(3), 3.0f, 1e-5f);
  camera.fieldOfView = 60;
  EXPECT_NEAR(camera.HalfHeightAt(2), 2.0f / std::sqrt(3.0f), 1e-5f);
  camera.orthographic = true;
  camera.orthographicSize = 7;
  // Two different depths give the same height, since an orthographic view does not widen with
  // distance.
  EXPECT_FLOAT_EQ(camera.HalfHeightAt(2), 7.0f);
  EXPECT_FLOAT_EQ(camera.HalfHeightAt(50), 7.0f);
}
