/*
 * Checks the helpers that pick out renderers, brighten colours and blink a material, and the
 * component that tiles a texture over a scaled object. A blink shows only as change over time, so
 * those tests step the world in frames and read the material between them. CountVisits then turns
 * a run of samples into a number of flashes.
 */
#include "effects/renderer_helper.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/render/line_renderers.h"
#include "platform/render/mesh_renderer.h"
#include "presentation/texture_tiler.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// The largest difference in one channel, alpha included, so a tolerance bounds all four at once.
// Grey 0.62 against white gives 0.38.
float Distance(const Color& a, const Color& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

/// How many times the sampled colour comes within `tolerance` of `target` and leaves it again.
int CountVisits(const std::vector<Color>& samples, const Color& target, float tolerance) {
  int visits = 0;
  bool near = false;
  for (const Color& c : samples) {
    const bool now = Distance(c, target) < tolerance;
    // Counts on entry, so a run of close samples is one visit, and a run still close at the last
    // sample counts too.
    if (now && !near) ++visits;
    near = now;
  }
  return visits;
}

}  // namespace

TEST(RendererHelper, Get3DRenderersKeepsMeshAndSkinnedRenderersOfActiveObjectsInOrder) {
  TestWorld w;
  SceneObject* dino = w.Create("Dino");
  auto* body = dino->AddComponent<SkinnedMeshRenderer>();
  SceneObject* prop = w.Create("Prop", &dino->transform());
  auto* propRenderer = prop->AddComponent<MeshRenderer>();
  w.Create("Trail", &dino->transform())->AddComponent<TrailRenderer>();
  w.Create("Dust", &prop->transform())->AddComponent<ParticleSystemRenderer>();
  SceneObject* hidden = w.Create("Hidden", &dino->transform());
  hidden->AddComponent<MeshRenderer>();
  hidden->SetActive(false);
  const std::vector<Renderer*> found = RendererHelper::Get3DRenderers(dino->transform());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], body);
  EXPECT_EQ(found[1], propRenderer);
}

TEST(RendererHelper, IntensifyColorKeepsTheHueAndAlphaAndSetsTheMean) {
  // The mean of 0.2, 0.4 and 0.6 is 0.4, so reaching 1.2 multiplies each channel by 3. Blue ends
  // at 1.8: results above 1 are not clamped.
  const Color c = RendererHelper::IntensifyColor({0.2f, 0.4f, 0.6f, 0.5f}, 1.2f);
  EXPECT_NEAR(c.r, 0.6f, 1e-5f);
  EXPECT_NEAR(c.g, 1.2f, 1e-5f);
  EXPECT_NEAR(c.b, 1.8f, 1e-5f);
  EXPECT_EQ(c.a, 0.5f);
}

TEST(RendererHelper, BlinkColorFlashesNbBlinksTimesAndEndsWhereItStarted) {
  TestWorld w;
  auto* r = w.Create("Ball")->AddComponent<MeshRenderer>();
  const Color rest{0.62f, 0.62f, 0.62f, 1};
  const Color flash{1, 1, 1, 1};
  r->material()->SetColor(rest);
  RendererHelper::BlinkColor(*r, flash, 0.6f, 3);
  std::vector<Color> samples;
  for (int i = 0; i < 240; ++i) {  // 0.6 s at 400 frames a second
    // Rest and flash lie 0.38 apart, and long frames could jump over the 0.02 band around a peak.
    w.Step(1, 1.0f / 400.0f);
    samples.push_back(r->material()->color());
  }
  EXPECT_EQ(CountVisits(samples, flash, 0.02f), 3);
  EXPECT_EQ(CountVisits(samples, rest, 0.02f), 4) << "the start, twice between the flashes, the end";
  w.Step();
  EXPECT_LT(Distance(r->material()->color(), rest), 1e-5f);
}

TEST(RendererHelper, ANewBlinkReplacesARunningOneFromTheRestColour) {
  TestWorld w;
  auto* r = w.Create("Ball")->AddComponent<MeshRenderer>();
  const Color rest{0.2f, 0.3f, 0.4f, 1};
  r->material()->SetColor(rest);
  RendererHelper::BlinkColor(*r, {1, 1, 1, 1}, 0.6f, 3);
  w.Step(5);  // mid-flash
  // Makes sure the colour has really left rest, otherwise the second blink would prove nothing.
  ASSERT_GT(Distance(r->material()->color(), rest), 0.05f);
  // Starts while the material shows a mixed colour. Taking that as the base would leave the ball
  // tinted for good.
  RendererHelper::BlinkColor(*r, {1, 0, 0, 1}, 0.4f, 1);
  w.StepSeconds(0.5f);
  EXPECT_LT(Distance(r->material()->color(), rest), 1e-5f);
}

TEST(RendererHelper, BlinkEmissionGlowsTheIntensifiedColourWithTheKeywordOnOnlyWhileItRuns) {
  TestWorld w;
  auto* r = w.Create("Ball")->AddComponent<MeshRenderer>();
  const Color color{0.2f, 0.4f, 0.6f, 1};
  // The mean 0.4 is raised to 2, a factor of 5, which gives (1, 2, 3). Blue has the widest swing,
  // so the peak is measured there.
  const Color target = RendererHelper::IntensifyColor(color, 2);
  RendererHelper::BlinkEmission(*r, color, 0.4f, 1, 2);
  EXPECT_TRUE(r->material()->IsKeywordEnabled("_EMISSION"));
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    w.Step(1, 0.01f);
    peak = std::max(peak, r->material()->GetColor("_EmissionColor").b);
    // Forty frames of 0.01 s add up to the full 0.4 s. The last two go unchecked, since rounding
    // in the sum can shift the end by a frame.
    if (i < 38) {
      EXPECT_TRUE(r->material()->IsKeywordEnabled("_EMISSION")) << i;
    }
  }
  EXPECT_NEAR(peak, target.b, 0.05f);
  w.Step();
  EXPECT_FALSE(r->material()->IsKeywordEnabled("_EMISSION"));
  EXPECT_LT(r->material()->GetColor("_EmissionColor").b, 1e-4f) << "back to no glow";
}

TEST(TextureTiler, RepeatsTheTextureAsTheLocalScaleOnItsOwnMaterialCopy) {
  struct Case {
    Vec3 scale;
    Vec2 multiplier;
    Vec2 expected;
  };
  // Scale x and z drive the tiling and height is ignored: (3, 7, 2) with (0.5, 2) gives 3 * 0.5 =
  // 1.5 and 2 * 2 = 4.
  const Case cases[] = {
      {{10, 1, 4}, {1, 1}, {10, 4}},
      {{3, 7, 2}, {0.5f, 2}, {1.5f, 4}},
  };
  for (const Case& c : cases) {
    TestWorld w;
    SceneObject* floor = w.Create("Floor");
    floor->transform().SetLocalScale(c.scale);
    auto* mr = floor->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    mr->SetSharedMaterial(shared);
    floor->AddComponent<TextureTiler>()->tileMultiplier = c.multiplier;
    // The multiplier is set after the component is added, so the tiling has to happen in this
    // frame.
    w.Step();
    EXPECT_EQ(mr->material()->mainTextureScale(), c.expected);
    EXPECT_EQ(shared->mainTextureScale(), Vec2(1, 1)) << "the shared material is left alone";
  }
}
