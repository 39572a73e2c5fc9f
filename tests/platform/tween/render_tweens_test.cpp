/*
 * Tests tweens that write a material's colours: replacing one midway, blinking, fading and dying
 * with the material. A tween is found by its material, so KillTweens and IsTweening take the
 * material and cover its named colours as well as the main one. The world is stepped in fixed
 * frames and the colour is compared with the value worked out for that moment.
 */
#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "platform/tween/render_tweens.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

// Exact in binary, so eight steps make exactly one second.
constexpr float kEighth = 0.125f;

}  // namespace

TEST(MaterialTween, AColourChangeMidTweenStopsTheOldOneAndStartsFromTheCurrentColour) {
  // A ball repainted while its previous colour tween runs.
  TestWorld world;
  auto* mr = world.Create("Ball")->AddComponent<MeshRenderer>();
  Material& m = *mr->material();
  m.SetColor({0, 0, 0, 1});
  TweenColor(world.scene(), m, {1, 0, 0, 1}, 1).SetEase(Ease::Linear);
  world.Step(2, kEighth);
  EXPECT_TRUE(Near(m.color(), {0.25f, 0, 0, 1}, 1e-4f));

  // Without this the old tween would go on writing the same colour. It stops at red 0.25, where
  // the new one begins, so half way there red is 0.125 and blue 0.5.
  EXPECT_EQ(KillTweens(world.scene(), m), 1);
  TweenColor(world.scene(), m, {0, 0, 1, 1}, 1).SetEase(Ease::Linear);
  world.Step(4, kEighth);
  EXPECT_TRUE(Near(m.color(), {0.125f, 0, 0.5f, 1}, 1e-4f));
  world.Step(4, kEighth);
  EXPECT_TRUE(Near(m.color(), {0, 0, 1, 1}, 1e-4f));
}

TEST(MaterialTween, FlashBlinkOfANamedColourEndsOnItsStartAndCompletingJumpsToTheEnd) {
  TestWorld world;
  auto* mr = world.Create("Body")->AddComponent<MeshRenderer>();
  Material& m = *mr->material();
  m.SetColor("_EmissionColor", {0.1f, 0.1f, 0.1f, 1});
  bool done = false;
  // Three blinks over 0.75 s: six flashes, at the blink colour at 1/8, 3/8 and 5/8 s.
  TweenColor(world.scene(), m, "_EmissionColor", {1, 1, 1, 1}, 0.75f).SetEase(Ease::Flash, 6).OnComplete([&] {
    done = true;
  });
  world.Step(1, kEighth);
  EXPECT_TRUE(Near(m.GetColor("_EmissionColor"), {1, 1, 1, 1}, 1e-4f));
  world.Step(1, kEighth);
  EXPECT_TRUE(Near(m.GetColor("_EmissionColor"), {0.1f, 0.1f, 0.1f, 1}, 1e-4f));
  // This step ends at 3/8 s, on the blink colour, so the check below can tell a jump to the end
  // from a tween that merely stopped.
  world.Step(1, kEighth);
  // A new blink first completes the running one: it jumps to its end, the starting colour.
  EXPECT_EQ(KillTweens(world.scene(), m, true), 1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(Near(m.GetColor("_EmissionColor"), {0.1f, 0.1f, 0.1f, 1}, 1e-4f));
}

TEST(MaterialTween, AlphaFadeKeepsTheColourAndTheTweenDiesWithTheMaterial) {
  TestWorld world;
  SceneObject* o = world.Create("Obstacle");
  auto* mr = o->AddComponent<MeshRenderer>();
  Material& m = *mr->material();
  m.SetColor({0.2f, 0.4f, 0.6f, 1});
  TweenAlpha(world.scene(), m, 0.25f, 0.5f).SetEase(Ease::Linear);
  // Lasts far beyond the fade, so it is the one still running when the object is destroyed.
  TweenColor(world.scene(), m, "_EmissionColor", {1, 0, 0, 1}, 10);
  world.Step(2, kEighth);
  // Half way from 1 to 0.25 is 0.625.
  EXPECT_TRUE(Near(m.color(), {0.2f, 0.4f, 0.6f, 0.625f}, 1e-4f));
  world.Step(2, kEighth);
  EXPECT_TRUE(Near(m.color(), {0.2f, 0.4f, 0.6f, 0.25f}, 1e-4f));

  EXPECT_TRUE(IsTweening(world.scene(), &m));
  world.scene().Destroy(o);  // the renderer's own material goes with it
  // The material is gone after the first of these frames, so m must not be used from here on; the
  // runner's count is checked instead.
  world.Step(2, kEighth);
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 0u);
}
