/*
 * Reads menus from prefab text into a scene and checks that the resulting objects, components and
 * fields match what was written. The first test goes on from there: it steps the world, compares
 * pixel rectangles with the reference layout scaled to the screen, and clicks the button through
 * pointer events. The second stops at the fields and never steps. Both register the interface
 * components before reading, since the text names components by type.
 */
#include <gtest/gtest.h>

#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

// A menu as the content writes it: the rectangle keys on the objects, the widgets as components.
TEST(UiContent, MenuFromContentLaysOutAndClicks) {
  AddComponentRegistration(&RegisterUiComponents);
  TestWorld world;
  // The screen is half the reference size, and matchWidthOrHeight 1 goes by the height: 1344 /
  // 2688 = 0.5 pixels a unit.
  Input::SetScreenSize({624, 1344});
  const char* text = R"({
    "name": "Canvas", "anchorMin": [0, 0],
    "components": [{"type": "Canvas", "sortingOrder": 2},
                   {"type": "CanvasScaler", "referenceResolution": [1248, 2688], "matchWidthOrHeight": 1}],
    "children": [
      {"name": "bPlay", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 200], "sizeDelta": [400, 160],
       "components": [{"type": "Image", "color": "#FF8000"},
                      {"type": "Button", "targetGraphic": "bPlay", "pressedColor": [0.5, 0.5, 0.5, 1]}],
       "children": [{"name": "Label", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                     "components": [{"type": "Text", "text": "PLAY", "fontSize": 64, "alignment": "MiddleCenter"}]}]}
    ]})";
  SceneObject* canvas = ReadPrefabText(text, world.scene());
  ASSERT_NE(canvas, nullptr);
  // Each line logged so far becomes a failure of its own, and the test still goes on to the checks
  // below.
  for (const auto& line : world.log()) ADD_FAILURE() << line;
  auto* button = canvas->Find("bPlay")->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // targetGraphic names an object, here the button's own, and must resolve to the Image on it.
  EXPECT_EQ(button->image(), canvas->Find("bPlay")->GetComponent<Image>());
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  world.Step();

  // Half the reference size: 400 x 160 units are 200 x 80 pixels, 100 pixels above the bottom.
  const Rect r = button->rectTransform()->screenRect();
  // Anchor and pivot sit at the bottom centre: 624 / 2 = 312, less half the width of 200, gives
  // 212, and 200 units up give 100 pixels.
  EXPECT_NEAR(r.x, 212, 1e-3f);
  EXPECT_NEAR(r.y, 100, 1e-3f);
  EXPECT_NEAR(r.width, 200, 1e-3f);
  EXPECT_NEAR(r.height, 80, 1e-3f);
  auto* label = canvas->Find("bPlay/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_EQ(label->alignment, TextAlignment::MiddleCenter);
  // Anchors from 0 to 1 with a sizeDelta of 0 stretch the label over its parent, so both
  // rectangles are equal.
  EXPECT_EQ(label->rectTransform()->screenRect(), r);

  world.PointerDown(312, 140);
  world.Step();
  EXPECT_EQ(button->image()->drawColor(), Color(0.5f, 0.5f * 128.0f / 255.0f, 0, 1));  // "#FF8000" pressed
  world.PointerUp(312, 140);
  world.Step();
  EXPECT_EQ(clicks, 1);
}

// The content names an image's kind as "imageType": its "type" is the component's own name.
TEST(UiContent, AnImageTakesItsKindFillAndAspectFromTheContent) {
  AddComponentRegistration(&RegisterUiComponents);
  TestWorld world;
  const char* text = R"({
    "name": "Canvas", "anchorMin": [0, 0], "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Bar", "sizeDelta": [400, 40],
       "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25,
                       "preserveAspect": true}]},
      {"name": "Frame", "sizeDelta": [400, 40], "components": [{"type": "Image", "imageType": "Sliced"}]}
    ]})";
  SceneObject* canvas = ReadPrefabText(text, world.scene());
  ASSERT_NE(canvas, nullptr);
  for (const auto& line : world.log()) ADD_FAILURE() << line;
  const auto* bar = canvas->Find("Bar")->GetComponent<Image>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->type, ImageType::Filled);
  EXPECT_EQ(bar->fillMethod, ImageFillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
  EXPECT_TRUE(bar->preserveAspect);
  EXPECT_EQ(canvas->Find("Frame")->GetComponent<Image>()->type, ImageType::Sliced);
}
