/*
 * Drives one stripe element with a shine component through simulated time and checks its
 * horizontal position and its sweep flag. Each test builds a fresh world with the stripe under a
 * menu object, then steps the clock to a chosen point of the cycle: about one second of sweeping,
 * then about one second of rest. The step lengths add up, so a check depends on the steps before
 * it.
 */
#include "presentation/ui_shiny.h"

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

struct ShinyWorld {
  TestWorld w;
  SceneObject* menu = nullptr;
  RectTransform* stripe = nullptr;
  UIShiny* shiny = nullptr;

  ShinyWorld() {
    menu = w.Create("Menu");
    SceneObject* o = w.scene().CreateObjectWith<RectTransform>("Shine", &menu->transform());
    stripe = static_cast<RectTransform*>(&o->transform());
    // Set before the component is added, because the first test expects posStart to hold this very
    // position.
    stripe->SetAnchoredPosition({-400, 20});
    shiny = o->AddComponent<UIShiny>();
  }
  float x() const { return stripe->anchoredPosition().x; }
};

}  // namespace

TEST(UIShiny, SweepsToTheEndInASecondRestsASecondAtTheStartAndGoesAgain) {
  ShinyWorld s;
  EXPECT_EQ(s.shiny->posStart, Vec3(-400, 20, 0));
  EXPECT_TRUE(s.shiny->isScrolled);
  s.w.StepSeconds(0.5f);
  EXPECT_GT(s.x(), -400.0f);
  EXPECT_LT(s.x(), 1000.0f);
  // 0.5 + 0.55 = 1.05 s, just past the end of the one-second sweep and well inside the rest.
  s.w.StepSeconds(0.55f);
  EXPECT_EQ(s.x(), 1000.0f) << "the end is an absolute position";
  EXPECT_FALSE(s.shiny->isScrolled) << "resting";
  s.w.StepSeconds(1.0f);
  EXPECT_TRUE(s.shiny->isScrolled) << "the next sweep after the rest";
  EXPECT_LT(s.x(), 0.0f) << "it starts again from the start";
  EXPECT_EQ(s.stripe->anchoredPosition().y, 20.0f);
}

TEST(UIShiny, ScrollUIDuringASweepDoesNothing) {
  ShinyWorld s;
  s.w.StepSeconds(0.5f);
  const float before = s.x();
  s.shiny->ScrollUI();
  EXPECT_EQ(s.x(), before) << "not put back at the start";
  s.w.StepSeconds(0.55f);
  EXPECT_EQ(s.x(), 1000.0f) << "the running sweep ends on time";
}

TEST(UIShiny, HidingTheElementDuringItsRestDoesNotStopTheLoop) {
  ShinyWorld s;
  // 1.3 s lies between the end of the sweep near 1 s and the end of the rest near 2 s.
  s.w.StepSeconds(1.3f);  // resting
  ASSERT_FALSE(s.shiny->isScrolled);
  s.menu->SetActive(false);
  s.w.StepSeconds(2);
  s.menu->SetActive(true);
  s.w.StepSeconds(0.5f);
  EXPECT_TRUE(s.shiny->isScrolled);
  EXPECT_LT(s.x(), 1000.0f) << "sweeping again";
  s.w.StepSeconds(3);
  EXPECT_TRUE(s.shiny->isScrolled || s.x() == 1000.0f);
}
