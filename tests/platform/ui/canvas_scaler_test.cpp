// The canvas scaler's touch-target floor: on a screen of known density the interface grows until
// its smallest button is a finger wide, within its limits.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/host/touch_targets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "support/test_world.h"
#include "ui_test_util.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr Vec2 kPhone{1248, 2688};
constexpr float kPhoneDpi = 460;
// 9 mm at 460 dpi.
constexpr float kFinger = 9 * kPhoneDpi / 25.4f;

/// The screen's density and size are the process's: each test leaves them as it found them.
struct ScreenReset {
  ScreenReset() { Input::SetScreenSize(kPhone); }
  ~ScreenReset() {
    CanvasScaler::SetScreenDpi(0);
    Input::SetScreenSize(kPhone);
  }
};

class CanvasTouchFloor : public ::testing::Test {
 protected:
  ScreenReset reset;

  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene(), "UI");
  CanvasScaler* scaler = canvas->sceneObject().AddComponent<CanvasScaler>();

  Button* AddButton(const char* name, Transform& parent, Vec2 size, Vec2 anchorMin = {0.5f, 0.5f},
                    Vec2 anchorMax = {0.5f, 0.5f}) {
    RectTransform* rt = ui_test::MakeRect(world.scene(), name, parent, {0, 0}, size, anchorMin, anchorMax);
    return rt->sceneObject().AddComponent<Button>();
  }
};

struct FloorCase {
  const char* label;
  Vec2 screen;
  float dpi;
  float millimetres;
  Vec2 button;
  Vec2 anchorMin, anchorMax;
  float parentScale;  // of a plain stretched holder between the canvas and the button
  bool hidden;
  Vec2 panel;  // a fixed-size panel around the button; zero: none
  float want;
};

TEST(CanvasTouchFloorTable, GrowsTheFactorUntilTheSmallestButtonIsAFingerWideWithinItsLimits) {
  ScreenReset reset;
  const Vec2 c5{0.5f, 0.5f};
  const FloorCase cases[] = {
      {"density unknown", kPhone, 0, 9, {130, 130}, c5, c5, 1, false, {0, 0}, 1},
      {"floor switched off", kPhone, kPhoneDpi, 0, {130, 130}, c5, c5, 1, false, {0, 0}, 1},
      {"a small button", kPhone, kPhoneDpi, 9, {400, 130}, c5, c5, 1, false, {0, 0}, kFinger / 130},
      {"a large enough button", kPhone, kPhoneDpi, 9, {400, 200}, c5, c5, 1, false, {0, 0}, 1},
      {"a tiny button: at most one and a half",
       kPhone,
       kPhoneDpi,
       9,
       {60, 60},
       c5,
       c5,
       1,
       false,
       {0, 0},
       1.5f},
      {"hidden buttons count too", kPhone, kPhoneDpi, 9, {400, 130}, c5, c5, 1, true, {0, 0}, kFinger / 130},
      {"a stretched side does not count",
       kPhone,
       kPhoneDpi,
       9,
       {0, 200},
       {0, 0.5f},
       {1, 0.5f},
       1,
       false,
       {0, 0},
       1},
      {"a wholly stretched button leaves the factor",
       kPhone,
       kPhoneDpi,
       9,
       {0, 0},
       {0, 0},
       {1, 1},
       1,
       false,
       {0, 0},
       1},
      {"the holder's scale counts", kPhone, kPhoneDpi, 9, {400, 130}, c5, c5, 2, false, {0, 0}, 1},
      {"a fixed panel stays on the screen",
       kPhone,
       kPhoneDpi,
       9,
       {400, 130},
       c5,
       c5,
       1,
       false,
       {1150, 800},
       0.95f * 1248.0f / 1150},
      {"half the phone's pixels",
       kPhone * 0.5f,
       kPhoneDpi,
       9,
       {400, 150},
       c5,
       c5,
       1,
       false,
       {0, 0},
       0.5f * 1.5f},
  };
  for (const FloorCase& c : cases) {
    TestWorld w;
    Input::SetScreenSize(c.screen);
    CanvasScaler::SetScreenDpi(c.dpi);
    Canvas* root = ui_test::MakeCanvas(w.scene(), "UI");
    auto* s = root->sceneObject().AddComponent<CanvasScaler>();
    s->matchWidthOrHeight = 1;
    s->touchTargetMillimetres = c.millimetres;
    Transform* parent = &root->transform();
    if (c.panel.x > 0) parent = ui_test::MakeRect(w.scene(), "Panel", *parent, {0, 0}, c.panel);
    RectTransform* holder = ui_test::MakeRect(w.scene(), "Holder", *parent, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    holder->SetLocalScale({c.parentScale, c.parentScale, 1});
    RectTransform* b = ui_test::MakeRect(w.scene(), "B", *holder, {0, 0}, c.button, c.anchorMin, c.anchorMax);
    b->sceneObject().AddComponent<Button>();
    if (c.hidden) b->sceneObject().SetActive(false);
    w.Step();
    EXPECT_NEAR(root->scaleFactor(), c.want, 1e-3f) << c.label;
  }
}

TEST_F(CanvasTouchFloor, AfterTheFloorTheTouchTargetCheckFindsNoSmallButton) {
  Button* back = AddButton("Back", canvas->transform(), {260, 130});
  AddButton("Play", canvas->transform(), {640, 220});
  const Rect screen{0, 0, kPhone.x, kPhone.y};
  world.Step();
  ASSERT_EQ(CheckTouchTargets(world.scene(), kPhoneDpi, screen).small.size(), 1u) << "too small unscaled";

  CanvasScaler::SetScreenDpi(kPhoneDpi);
  world.Step();
  const TouchTargetReport report = CheckTouchTargets(world.scene(), kPhoneDpi, screen);
  EXPECT_EQ(report.buttons, 2);
  EXPECT_TRUE(report.small.empty()) << DescribeTouchTargets(report, kPhoneDpi);
  EXPECT_GE(back->rectTransform()->screenRect().height + 1, kFinger);

  // The density goes (the window moved to a screen that does not tell): back to the plain factor.
  CanvasScaler::SetScreenDpi(0);
  world.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
}

// A button popping in from nothing, or a bar folding away, passes through tiny sizes: the
// interface keeps the size its resting layout asked for rather than growing for a few frames.
TEST_F(CanvasTouchFloor, AButtonInTheMiddleOfAScaleTweenLeavesTheFactorAsItWas) {
  AddButton("Back", canvas->transform(), {300, 166});
  Button* race = AddButton("Race", canvas->transform(), {600, 200});
  race->transform().SetLocalScale({0, 0, 0});  // hidden until its time, as the race button is
  CanvasScaler::SetScreenDpi(kPhoneDpi);
  world.Step();
  const float resting = canvas->scaleFactor();
  for (const float popping : {0.02f, 0.1f, 0.5f, 1.25f, 1.0f}) {
    race->transform().SetLocalScale({popping, popping, 1});
    world.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), resting) << popping;
  }
}

TEST_F(CanvasTouchFloor, ANonsenseDensityIsUnknown) {
  AddButton("Back", canvas->transform(), {260, 130});
  for (const float dpi :
       {-100.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    CanvasScaler::SetScreenDpi(dpi);
    EXPECT_EQ(CanvasScaler::screenDpi(), 0.0f) << dpi;
    world.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f) << dpi;
  }
}

}  // namespace
