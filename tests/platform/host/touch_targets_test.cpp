#include "platform/host/touch_targets.h"

#include <gtest/gtest.h>

#include "../ui/ui_test_util.h"
#include "platform/core/input.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
// A 400 x 800 screen with one canvas (one canvas unit per pixel) and buttons of given sizes.
struct ButtonScreen {
  TestWorld world;
  Canvas* canvas = nullptr;
  ButtonScreen() {
    Input::SetScreenSize({400, 800});
    canvas = ui_test::MakeCanvas(world.scene());
  }
  Button* Add(const char* name, Vec2 centreFromMiddle, Vec2 size) {
    RectTransform* rt = ui_test::MakeRect(world.scene(), name, canvas->transform(), centreFromMiddle, size);
    return rt->sceneObject().AddComponent<Button>();
  }
};
}  // namespace

TEST(TouchTargets, MillimetresFollowTheScreenDensity) {
  EXPECT_NEAR(PixelsForMillimetres(25.4f, 160), 160, 1e-3f);
  EXPECT_NEAR(PixelsForMillimetres(kTouchTargetMillimetres, 480), 170.08f, 0.01f);
  EXPECT_EQ(PixelsForMillimetres(9, 0), 0) << "unknown density";
}

TEST(TouchTargets, AStatedDensityIsAFiniteNumberInRangeAndNothingElse) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"460", 460.0f},         {"254.5", 254.5f},        {"10000", 10000.0f}, {"inf", std::nullopt},
      {"-inf", std::nullopt},  {"nan", std::nullopt},    {"0", std::nullopt}, {"-5", std::nullopt},
      {"10001", std::nullopt}, {"300dpi", std::nullopt}, {"", std::nullopt},  {" 300", std::nullopt},
      {"1e400", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(platform::ParseScreenDensity(text), expected) << text;
}

TEST(TouchTargets, SmallButtonsAndButtonsInTheUnsafeEdgesAreNamed) {
  ButtonScreen s;
  s.Add("Play", {0, 0}, {200, 120});
  s.Add("Tiny", {0, 200}, {200, 40});            // 40 px high
  s.Add("UnderTheNotch", {0, 330}, {100, 100});  // from 680 to 780 of 800: into the strip
  Button* hidden = s.Add("Hidden", {0, -200}, {10, 10});
  hidden->sceneObject().SetActive(false);
  Button* off = s.Add("Disabled", {0, -300}, {10, 10});
  off->SetInteractable(false);
  s.world.Step();

  // 9 mm at 254 dpi is 90 px: Tiny (40 px) is too small, the others are not.
  const Rect safe{0, 0, 400, 760};  // a 40 px notch strip at the top
  const TouchTargetReport r = CheckTouchTargets(s.world.scene(), 254, safe);
  EXPECT_EQ(r.buttons, 3) << "hidden and disabled buttons take no touches";
  EXPECT_EQ(r.small, std::vector<std::string>{"Tiny"});
  EXPECT_EQ(r.unsafe, std::vector<std::string>{"UnderTheNotch"});
  EXPECT_NEAR(r.neededScale, 90.0f / 40.0f, 1e-3f);
  const std::string line = DescribeTouchTargets(r, 254);
  EXPECT_NE(line.find("at 254 dpi"), std::string::npos) << line;
  EXPECT_NE(line.find("Tiny"), std::string::npos) << line;
  EXPECT_NE(line.find("UnderTheNotch"), std::string::npos) << line;

  // Without a density nothing can be called small; the whole screen safe, nothing is unsafe.
  const TouchTargetReport unknown = CheckTouchTargets(s.world.scene(), 0, Rect{0, 0, 400, 800});
  EXPECT_TRUE(unknown.small.empty());
  EXPECT_TRUE(unknown.unsafe.empty());
  EXPECT_EQ(unknown.neededScale, 1);
  EXPECT_NE(DescribeTouchTargets(unknown, 0).find("all large enough"), std::string::npos);
}
