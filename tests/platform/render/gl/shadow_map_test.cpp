#include "platform/render/gl/shadow_map.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/math.h"

using namespace platform;
using namespace platform::gl;

TEST(ShadowMapSize, DenseScreensAndSmallTextureLimitsKeepTheBlobShadows) {
  struct Case {
    float dpi;
    Vec2 pixels;
    int maxTexture;
    int size;
  };
  const Case cases[] = {
      {96, {1280, 720}, 16384, 1024},    // a desktop monitor
      {460, {1248, 2688}, 16384, 1024},  // the reference phone
      {599, {1440, 3200}, 4096, 1024},
      {600, {1440, 3200}, 4096, 0},   // as dense as the screens that go without multisampling
      {0, {1248, 2688}, 4096, 1024},  // unknown: 462 dpi judged from the pixels
      {0, {1800, 3200}, 4096, 0},     // 667
      {0, {2688, 1248}, 4096, 1024},  // held sideways: the short side counts
      {300, {1080, 1920}, 1023, 0},   // the driver cannot make a texture that large
      {300, {1080, 1920}, 1024, 1024},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShadowMapSizeForScreen(c.dpi, c.pixels, c.maxTexture), c.size)
        << c.dpi << " dpi, " << c.pixels.x << "x" << c.pixels.y << ", textures up to " << c.maxTexture;
}

namespace {
// A follow camera 6 m up and 8 m behind (0, 0, 0), looking down the course along +Z.
struct FollowView {
  Mat4 view;
  Mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5f, 0.3f, 500.0f);
  explicit FollowView(Vec3 eye = {0, 6, -8}, Vec3 target = {0, 0, 6})
      : view(glm::lookAtLH(eye, target, Vec3(0, 1, 0))) {}
};

Vec3 InMap(const Mat4& light, const Vec3& p) {
  const Vec4 c = light * Vec4(p, 1);
  return Vec3(c) / c.w;
}

bool Inside(const Vec3& ndc) {
  return ndc.x > -1 && ndc.x < 1 && ndc.y > -1 && ndc.y < 1 && ndc.z > -1 && ndc.z < 1;
}
}  // namespace

TEST(ShadowViewProjection, CoversTheViewWithinItsDistanceAndCastersTowardsTheSun) {
  const FollowView v;
  const Vec3 sun = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
  float range = 0;
  const Mat4 light = ShadowViewProjection(v.view, v.projection, sun, 40, 30, 1024, &range);
  // Points on the course ahead and at the sides of the view, within 40 m of the camera.
  for (const Vec3& p : {Vec3(0, 0, 0), Vec3(0, 0, 25), Vec3(-6, 0, 12), Vec3(6, 2, 20), Vec3(0, 3, 2)})
    EXPECT_TRUE(Inside(InMap(light, p))) << p.x << ", " << p.y << ", " << p.z;
  // A caster 20 m up towards the sun from a point in view still falls in the box, nearer the sun.
  const Vec3 ground(0, 0, 10);
  const Vec3 high = ground - sun * 20.0f;
  EXPECT_TRUE(Inside(InMap(light, high)));
  EXPECT_LT(InMap(light, high).z, InMap(light, ground).z);
  // Far down the course, out of the map: those shadows would be too small to show.
  EXPECT_FALSE(Inside(InMap(light, {0, 0, 120})));
  EXPECT_GT(range, 30.0f);
}

TEST(ShadowViewProjection, KeepsItsScaleAsTheViewTurnsAndMovesByWholeTexels) {
  const Vec3 sun = glm::normalize(Vec3(-0.35f, -0.8f, 0.45f));
  const FollowView ahead;
  const FollowView turned({0, 6, -8}, {5, 0, 6});
  const Mat4 a = ShadowViewProjection(ahead.view, ahead.projection, sun, 40, 30, 1024);
  const Mat4 b = ShadowViewProjection(turned.view, turned.projection, sun, 40, 30, 1024);
  // The same box size: a unit along the sun's right maps to the same span of the map.
  const float spanA = glm::length(Vec3(a * Vec4(1, 0, 0, 0)));
  const float spanB = glm::length(Vec3(b * Vec4(1, 0, 0, 0)));
  EXPECT_NEAR(spanA, spanB, 1e-6f);
  // Moving the camera a little shifts the map by whole texels or not at all: a point keeps its
  // place within its texel.
  const FollowView nudged({0.013f, 6, -7.991f}, {0.013f, 0, 6.009f});
  const Mat4 c = ShadowViewProjection(nudged.view, nudged.projection, sun, 40, 30, 1024);
  const Vec3 p(1.3f, 0, 9.7f);
  const float texels = 1024 * 0.5f;  // NDC units to texels
  const Vec2 inA = Vec2(InMap(a, p)) * texels, inC = Vec2(InMap(c, p)) * texels;
  const Vec2 shift = inC - inA;
  EXPECT_NEAR(shift.x, std::round(shift.x), 1e-2f);
  EXPECT_NEAR(shift.y, std::round(shift.y), 1e-2f);
}
