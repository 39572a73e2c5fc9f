/*
 * Tests tweens on interface elements: the anchored position of a rectangle and the colour or alpha
 * of a graphic. The two have separate targets even on one object, so each is killed, queried and
 * ended on its own. Both tests step the world in eighths of a second and compare with linear
 * values; the first restarts a running effect, the second lets another writer and a destroyed
 * component interfere.
 */
#include <gtest/gtest.h>

#include "platform/tween/ui_tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr float kEighth = 0.125f;

// A floating text: rise 130 units while fading out over a second, restarted by every press.
void Float(Text& text, RectTransform& rect, const Color& color) {
  // Text and rectangle are separate targets, so both need killing before the reset; a tween left
  // over from the last press would keep writing against the new one.
  KillTweens(text);
  KillTweens(rect);
  rect.SetAnchoredPosition({0, 150});
  text.color = color;
  TweenAnchoredPosition(rect, {0, 280}, 1).SetEase(Ease::Linear);
  TweenAlpha(text, 0, 1).SetEase(Ease::Linear);
}

}  // namespace

TEST(InterfaceTween, FloatingTextRisesAndFadesAndAPressRestartsIt) {
  TestWorld world;
  SceneObject* o = world.scene().CreateObjectWith<RectTransform>("FloatingText");
  // The cast holds because the object was created with a RectTransform as its transform.
  auto& rect = static_cast<RectTransform&>(o->transform());
  auto* text = o->AddComponent<Text>();
  const Color green{0.2f, 0.8f, 0.3f, 1};

  Float(*text, rect, green);
  world.Step(4, kEighth);
  // Half of the 130 units above 150.
  EXPECT_NEAR(rect.anchoredPosition().y, 215, 1e-3f);
  EXPECT_NEAR(text->color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(text->color.g, 0.8f, 1e-6f) << "a fade leaves the colour alone";

  Float(*text, rect, green);  // pressed again half way
  world.Step(1, kEighth);
  EXPECT_NEAR(rect.anchoredPosition().y, 150 + 130 * 0.125f, 1e-3f);
  EXPECT_NEAR(text->color.a, 0.875f, 1e-5f);
  world.Step(7, kEighth);
  EXPECT_NEAR(rect.anchoredPosition().y, 280, 1e-3f);
  EXPECT_NEAR(text->color.a, 0, 1e-6f);
  EXPECT_EQ(world.scene().System<TweenRunner>().count(), 0u);
}

TEST(InterfaceTween, OneAxisOfTheAnchoredPositionLeavesTheOtherAndColourDiesWithItsGraphic) {
  TestWorld world;
  SceneObject* o = world.scene().CreateObjectWith<RectTransform>("Shine");
  auto& rect = static_cast<RectTransform&>(o->transform());
  rect.SetAnchoredPosition({-200, 40});
  TweenAnchoredPositionX(rect, 1000, 2).SetEase(Ease::Linear);
  world.Step(2, kEighth);
  // Writes x back unchanged and moves y alone. A tween that wrote both axes would put y back to
  // 40.
  rect.SetAnchoredPosition({rect.anchoredPosition().x, 60});  // another writer moves y
  world.Step(2, kEighth);
  // From -200 to 1000 in 2 s is 600 units a second, so 0.5 s gives 100.
  EXPECT_NEAR(rect.anchoredPosition().x, 100, 1e-3f);
  EXPECT_NEAR(rect.anchoredPosition().y, 60, 1e-6f);

  auto* image = o->AddComponent<Image>();
  image->color = Color::White();
  TweenColor(*image, {1, 0, 0, 1}, 1).SetEase(Ease::Linear);
  world.Step(4, kEighth);
  EXPECT_NEAR(image->color.g, 0.5f, 1e-5f);
  // Destroys just the image component; the object and its rectangle live on. The rectangle's tween
  // is then 1.125 s into its 2 s, so it must still be running.
  world.scene().Destroy(image);
  world.Step(1, kEighth);
  EXPECT_FALSE(IsTweening(world.scene(), image));
  EXPECT_TRUE(IsTweening(world.scene(), &rect)) << "the rectangle's own tween runs on";
}
