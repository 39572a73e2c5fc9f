/*
 * Drives a stepped scene with pointer events and reads back scales, colours and click counts to
 * check how a button gives under a press and how a screen fades in and out. The press tests share
 * a fixture with one button at rest; the fade tests build their screen while it is inactive and
 * then switch it on and off. Where a check follows a call with no step between, it also requires
 * the effect to be immediate.
 */
#include "platform/ui/press_feel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_world.h"
#include "ui_test_util.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A 200 x 100 button with a press look at the middle of the 1248 x 2688 test screen: its rest
// rectangle spans x 524 to 724 and y 1294 to 1394.
struct PressWorld {
  // Members are initialised in this order, so the world must stay first: the canvas needs its
  // scene, the rectangle needs the canvas, and both components need the rectangle.
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* rect = ui_test::MakeRect(world.scene(), "Button", canvas->transform(), {0, 0}, {200, 100});
  Button* button = rect->sceneObject().AddComponent<Button>();
  PressScale* feel = rect->sceneObject().AddComponent<PressScale>();
  int clicks = 0;

  PressWorld() {
    rect->sceneObject().AddComponent<Image>();
    // The listener captures this, so a PressWorld has to stay where it was built.
    button->onClick.AddListener([this] { ++clicks; });
    world.Step();
  }
  float Scale() const { return rect->localScale().x; }
};

}  // namespace

TEST(PressScale, TheButtonSinksWhileHeldAndSettlesBackAtItsSizeAfterTheLift) {
  PressWorld w;
  w.world.PointerDown(624, 1344);
  w.world.StepSeconds(0.3f);
  EXPECT_NEAR(w.Scale(), w.feel->pressedScale, 1e-4f);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_GT(w.Scale(), 1.0f) << "the lift springs past the rest size";
  w.world.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
  // The scale can pass through 1 while it is still springing, so the end of the animation is
  // checked as well.
  EXPECT_FALSE(w.feel->animating());
  EXPECT_EQ(w.clicks, 1);
}

// Near the edge: inside the button at rest, outside it while it is sunk to 92 %.
TEST(PressScale, APressNearTheEdgeKeepsItsClickThoughTheButtonShrankUnderTheFinger) {
  // At 92 % the half sizes are 92 and 46, so the sunk button spans x 532 to 716 and y 1298 to
  // 1390. Each point lies just outside one of these sides yet inside the rest rectangle: 720 is
  // past 716 but short of 724.
  const float edgeCases[][2] = {{720, 1344}, {528, 1344}, {624, 1391}, {624, 1297}};
  for (const auto& at : edgeCases) {
    PressWorld w;
    w.world.PointerDown(at[0], at[1]);
    w.world.StepSeconds(0.3f);
    // Guards the case itself: with a milder pressedScale the point would still be covered and the
    // click below would prove nothing.
    ASSERT_FALSE(w.rect->ContainsScreenPoint({at[0], at[1]})) << "the sunk button no longer covers the point";
    w.world.PointerUp(at[0], at[1]);
    w.world.Step();
    EXPECT_EQ(w.clicks, 1) << at[0] << "," << at[1];
  }
  // Outside the rest rectangle a lift is no click, press look or not.
  PressWorld w;
  w.world.PointerDown(624, 1344);
  w.world.Step();
  // 730 is 6 pixels past the right side at 724, so the press starts on the button and ends off it.
  w.world.PointerMove(730, 1344);
  w.world.PointerUp(730, 1344);
  w.world.Step();
  EXPECT_EQ(w.clicks, 0);
}

TEST(PressScale, AnotherAnimationOfTheSizeTakesOverAndIsNeverUndone) {
  PressWorld w;
  w.world.PointerDown(624, 1344);
  w.world.Step();
  w.rect->SetLocalScale({0, 0, 0});  // the button's own pop hides it, as a pressed action button does
  w.world.StepSeconds(0.1f);
  w.world.PointerUp(624, 1344);
  w.world.StepSeconds(0.5f);
  // Compared exactly: even a small remainder of the lift's spring would show here.
  EXPECT_EQ(w.Scale(), 0.0f);
  // Shown again at another size, that is the size a later press returns to.
  w.rect->SetLocalScale({1.5f, 1.5f, 1.5f});
  w.world.PointerDown(624, 1344);
  w.world.Step();
  w.world.PointerUp(624, 1344);
  w.world.StepSeconds(0.5f);
  // Ending at 1.5 and not 1 shows that the rest size is not fixed when the component is created.
  EXPECT_FLOAT_EQ(w.Scale(), 1.5f);
}

TEST(PressScale, HiddenMidPressItComesBackAtItsRestSize) {
  PressWorld w;
  w.world.PointerDown(624, 1344);
  w.world.StepSeconds(0.2f);
  // No lift is sent, so the return to 1 has to come from the hiding and not from a release.
  w.rect->sceneObject().SetActive(false);
  w.world.Step();
  EXPECT_FLOAT_EQ(w.Scale(), 1.0f);
}

TEST(FadeIn, EveryGraphicUnderTheScreenFadesInFromNothingEachTimeItShows) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* screen = ui_test::MakeRect(world.scene(), "Screen", canvas->transform(), {0, 0}, {400, 400});
  screen->sceneObject().SetActive(false);
  auto* back = screen->sceneObject().AddComponent<Image>();
  // Half transparent so that the fade has to end at the graphic's own alpha: 0.5 x 1 = 0.5. A fade
  // that wrote 1 would fail.
  back->color = {1, 1, 1, 0.5f};
  RectTransform* label = ui_test::MakeRect(world.scene(), "Label", *screen, {0, 0}, {100, 40});
  auto* text = label->sceneObject().AddComponent<Text>();
  auto* fade = screen->sceneObject().AddComponent<FadeIn>();
  screen->sceneObject().SetActive(true);
  world.Step();
  EXPECT_LT(back->drawColor().a, 0.5f);
  EXPECT_LT(text->drawColor().a, 1.0f);
  // A colour written during the fade is kept: the fade only multiplies.
  text->color = {1, 0, 0, 1};
  world.StepSeconds(fade->duration);
  EXPECT_FLOAT_EQ(back->drawColor().a, 0.5f);
  EXPECT_FLOAT_EQ(text->drawColor().a, 1.0f);
  EXPECT_FLOAT_EQ(text->drawColor().r, 1.0f);
  EXPECT_FLOAT_EQ(text->drawColor().g, 0.0f);

  // Hidden mid-fade, nothing stays see-through; shown again, it fades again.
  screen->sceneObject().SetActive(false);
  world.Step();
  screen->sceneObject().SetActive(true);
  world.Step();
  EXPECT_LT(text->drawColor().a, 1.0f);
  screen->sceneObject().SetActive(false);
  // Read without a step: hiding must put the factor back to 1 within the SetActive call.
  EXPECT_FLOAT_EQ(text->fadeAlpha, 1.0f);
}

TEST(FadeIn, AHiddenScreenLeavesAnAfterimageThatTakesNoPressAndFadesAway) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* screen = ui_test::MakeRect(world.scene(), "Screen", canvas->transform(), {0, 0}, {400, 400});
  screen->sceneObject().SetActive(false);
  RectTransform* rect = ui_test::MakeRect(world.scene(), "Go", *screen, {0, 100}, {200, 100});
  // The half scale has to survive in the afterimage, where the label's font size becomes 40 x 0.5
  // = 20.
  rect->SetLocalScale({0.5f, 0.5f, 1});
  rect->sceneObject().AddComponent<Image>();
  int clicks = 0;
  rect->sceneObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  RectTransform* label = ui_test::MakeRect(world.scene(), "Label", *rect, {0, 0}, {200, 100});
  auto* text = label->sceneObject().AddComponent<Text>();
  text->text = "Go";
  text->fontSize = 40;
  RectTransform* hidden = ui_test::MakeRect(world.scene(), "Hidden", *screen, {0, -100}, {50, 50});
  hidden->sceneObject().AddComponent<Image>();
  hidden->sceneObject().SetActive(false);
  auto* fade = screen->sceneObject().AddComponent<FadeIn>();
  screen->sceneObject().SetActive(true);
  // Goes 0.05 s beyond the fade-in, so the screen is fully shown when it is hidden.
  world.StepSeconds(fade->duration + 0.05f);

  const std::array<Vec2, 4> shownCorners = rect->GetScreenCorners();
  screen->sceneObject().SetActive(false);
  // Looked up right after the hide and directly under the canvas, since the screen itself is
  // inactive by now.
  SceneObject* ghost = world.scene().Find("Canvas/Afterimage");
  ASSERT_TRUE(ghost);
  const auto images = ghost->GetComponentsInChildren<Image>();
  const auto texts = ghost->GetComponentsInChildren<Text>();
  ASSERT_EQ(images.size(), 1u) << "what was shown, not the hidden part";
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, "Go");
  EXPECT_EQ(texts[0]->fontSize, 20) << "the half-scale label keeps its look";
  world.Step();
  const std::array<Vec2, 4> ghostCorners = images[0]->rectTransform()->GetScreenCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ghostCorners[i].x, shownCorners[i].x, 0.5f);
    EXPECT_NEAR(ghostCorners[i].y, shownCorners[i].y, 0.5f);
  }
  EXPECT_LT(images[0]->drawColor().a, 1.0f);
  // A press where the button was finds nothing there.
  const Vec2 middle = (shownCorners[0] + shownCorners[2]) * 0.5f;
  world.PointerDown(middle.x, middle.y);
  world.Step();
  world.PointerUp(middle.x, middle.y);
  world.StepSeconds(fade->duration);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(world.scene().Find("Canvas/Afterimage"), nullptr) << "gone once faded";

  // A screen destroyed with its scene's objects leaves nothing behind.
  screen->sceneObject().SetActive(true);
  world.Step();
  // The screen is active when it is destroyed, so this path must not leave the afterimage that
  // SetActive(false) does.
  world.scene().Destroy(&screen->sceneObject());
  world.Step();
  EXPECT_EQ(world.scene().Find("Canvas/Afterimage"), nullptr);
}
