/*
 * Checks how anchors, pivot, offset and size turn into pixels on screen, and back again. The tests
 * build a canvas and rectangles in a fresh TestWorld, run a frame where scale or layout needs one,
 * and compare with numbers worked out by hand. Screen size goes in through the static Input and
 * scale through a CanvasScaler, so a test that needs a certain size sets it after creating its
 * world and before the frame. Later tests cover camera-space and world-space canvases, bad scale
 * values and component registration.
 */
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/view/camera.h"
#include "support/test_world.h"
#include "ui_test_util.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A failure is reported at these lines and not at the caller, so the label is what tells the cases
// apart.
void ExpectRect(const Rect& r, Rect want, const std::string& label) {
  EXPECT_NEAR(r.x, want.x, 1e-2f) << label;
  EXPECT_NEAR(r.y, want.y, 1e-2f) << label;
  EXPECT_NEAR(r.width, want.width, 1e-2f) << label;
  EXPECT_NEAR(r.height, want.height, 1e-2f) << label;
}

// One row of the layout table. Anchors are fractions of the parent's rectangle and sizeDelta is
// added to the span between them; offsets and sizes are in canvas units, which wantScale turns
// into pixels.
struct LayoutCase {
  const char* label;
  Vec2 screen;
  CanvasScaleMode mode;
  float match;     // ScaleWithScreenSize
  float constant;  // ConstantPixelSize
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  float wantScale;
  Rect want;  // screen pixels
};

}  // namespace

TEST(RectTransformLayout, AnchorsAndPivotsFollowScreenSizeAndScaleFactor) {
  const float s1080w = 1080.0f / 1248.0f, s1920h = 1920.0f / 2688.0f;
  // Averaging two logarithms with equal weight gives the geometric mean: 0.865 for width and 0.714
  // for height make about 0.786, not the plain mean of 0.790.
  const float sMixed = std::sqrt(s1080w * s1920h);
  // Two rows worked through: the stretched one has a canvas of 1248 x 2688 units, less 100 each
  // way, which at scale 0.5 is 574 x 1294 with 25 pixels left on each side. The constant one has
  // its pivot 10 units in from the top right, at 980, 1980, and 200 pixels back from there is 780,
  // 1780.
  const LayoutCase cases[] = {
      {"centred at the reference size",
       {1248, 2688},
       CanvasScaleMode::ScaleWithScreenSize,
       0,
       1,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       1,
       {524, 1294, 200, 100}},
      {"centred at half the reference size",
       {624, 1344},
       CanvasScaleMode::ScaleWithScreenSize,
       0,
       1,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       0.5f,
       {262, 647, 100, 50}},
      {"stretched with a margin",
       {624, 1344},
       CanvasScaleMode::ScaleWithScreenSize,
       0,
       1,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -100},
       0.5f,
       {25, 25, 574, 1294}},
      {"bottom left, matching height",
       {1080, 1920},
       CanvasScaleMode::ScaleWithScreenSize,
       1,
       1,
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       s1920h,
       {10 * s1920h, 20 * s1920h, 100 * s1920h, 50 * s1920h}},
      {"bottom left, matching width",
       {1080, 1920},
       CanvasScaleMode::ScaleWithScreenSize,
       0,
       1,
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       s1080w,
       {10 * s1080w, 20 * s1080w, 100 * s1080w, 50 * s1080w}},
      {"halfway match blends in log space",
       {1080, 1920},
       CanvasScaleMode::ScaleWithScreenSize,
       0.5f,
       1,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 100},
       sMixed,
       {540 - 50 * sMixed, 960 - 50 * sMixed, 100 * sMixed, 100 * sMixed}},
      {"top right with a constant factor",
       {1000, 2000},
       CanvasScaleMode::ConstantPixelSize,
       0,
       2,
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 100},
       2,
       {780, 1780, 200, 200}},
      {"bar along the bottom, pivot at its bottom",
       {1248, 2688},
       CanvasScaleMode::ScaleWithScreenSize,
       0,
       1,
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 40},
       {0, 300},
       1,
       {0, 40, 1248, 300}},
  };
  for (const LayoutCase& c : cases) {
    TestWorld world;
    Input::SetScreenSize(c.screen);
    Canvas* canvas = ui_test::MakeCanvas(world.scene());
    auto* scaler = canvas->sceneObject().AddComponent<CanvasScaler>();
    scaler->scaleMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    scaler->scaleFactor = c.constant;
    RectTransform* rt = ui_test::MakeRect(world.scene(), "R", canvas->transform(), c.anchoredPosition,
                                          c.sizeDelta, c.anchorMin, c.anchorMax, c.pivot);
    world.Step();
    EXPECT_NEAR(canvas->scaleFactor(), c.wantScale, 1e-4f) << c.label;
    ExpectRect(rt->screenRect(), c.want, c.label);
    // Under an overlay canvas the world position is the pivot in screen pixels.
    const Vec2 pivotPx = c.want.min() + c.pivot * c.want.size();
    EXPECT_NEAR(rt->position().x, pivotPx.x, 1e-2f) << c.label;
    EXPECT_NEAR(rt->position().y, pivotPx.y, 1e-2f) << c.label;
  }
}

// The numbers take a 1248 x 2688 screen at scale 1, where the panel spans 424 to 824 across and
// 1144 to 1544 up. The corner hangs from the top edge, so its bottom is at 1544 - 50 = 1494; the
// fill is 20 units smaller and starts 10 in.
TEST(RectTransformLayout, ChildAnchorsToItsParentsRectangle) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* panel = ui_test::MakeRect(world.scene(), "Panel", canvas->transform(), {0, 0}, {400, 400});
  RectTransform* corner =
      ui_test::MakeRect(world.scene(), "Corner", *panel, {0, 0}, {50, 50}, {0, 1}, {0, 1}, {0, 1});
  RectTransform* fill = ui_test::MakeRect(world.scene(), "Fill", *panel, {0, 0}, {-20, -20}, {0, 0}, {1, 1});
  world.Step();
  ExpectRect(corner->screenRect(), {424, 1494, 50, 50}, "top-left corner of the panel");
  ExpectRect(fill->screenRect(), {434, 1154, 380, 380}, "stretched inside the panel");

  // Growing the panel moves and stretches the anchored children at once.
  panel->SetSizeDelta({600, 400});
  // No frame runs between the resize and these reads. The panel grows about its centred pivot, 100
  // units to each side, so its left edge goes from 424 to 324.
  ExpectRect(corner->screenRect(), {324, 1494, 50, 50}, "corner after the panel grew");
  ExpectRect(fill->screenRect(), {334, 1154, 580, 380}, "fill after the panel grew");

  // A scale of zero (a hidden button) leaves a rectangle with no area on screen.
  panel->SetLocalScale({0, 0, 0});
  // The point is the panel's centre, onto which the rectangle collapses, so it is where a false
  // hit would be likeliest.
  EXPECT_FALSE(fill->ContainsScreenPoint({624, 1344}));
}

// Every change above a nested rectangle reaches it at once: its rectangle and screen place
// equal what a full layout of the whole tree gives, and its width the hand-worked one.
TEST(RectTransformLayout, NestedRectangleFollowsEveryChangeAboveIt) {
  struct Tree {
    RectTransform* panel;  // stretched over the screen, 24 and 44 pixels in from the sides
    RectTransform* child;  // the middle half of the panel
    RectTransform* leaf;   // the child's bottom half, 50 in from either side, pivot bottom left
    RectTransform* other;  // a fixed 300x300 rectangle beside them
  };
  // leafWidth is worked from the panel down. Before a change the panel is 1248 - 48 = 1200 wide,
  // the child half of that, and the leaf 600 - 100 = 500.
  struct Case {
    const char* label;
    void (*change)(TestWorld&, const Tree&);
    float leafWidth;
  };
  const Case cases[] = {
      {"panel resized",
       [](TestWorld&, const Tree& t) {
         t.panel->SetSizeDelta({-248, -88});
       },
       400},
      {"panel anchors narrowed",
       [](TestWorld&, const Tree& t) {
         // The panel now spans half the canvas: 624 - 48 = 576, half is 288, less 100 leaves 188.
         t.panel->SetAnchorMax({0.5f, 1});
       },
       188},
      {"panel moved",
       [](TestWorld&, const Tree& t) {
         t.panel->SetAnchoredPosition({30, -70});
       },
       500},
      {"child pivot moved",
       [](TestWorld&, const Tree& t) {
         // The child's sizeDelta and offset are zero, so its rectangle stays put and only the
         // pivot moves inside it. The leaf's place is measured from that pivot, so its local x
         // goes from -290 to 10 while its width stays 500.
         t.child->SetPivot({0, 0});
       },
       500},
      {"leaf given another parent", [](TestWorld&, const Tree& t) { t.leaf->SetParent(t.other, false); },
       200},
      {"screen halved",
       [](TestWorld& w, const Tree&) {
         // There is no CanvasScaler here, so the canvas shrinks to 624 units instead of scaling by
         // half, and the leaf ends at 188, not 500.
         Input::SetScreenSize({624, 1344});
         w.Step();
       },
       188},
  };
  for (const Case& c : cases) {
    TestWorld world;
    Canvas* canvas = ui_test::MakeCanvas(world.scene());
    Tree t;
    t.panel =
        ui_test::MakeRect(world.scene(), "Panel", canvas->transform(), {0, 0}, {-48, -88}, {0, 0}, {1, 1});
    t.child =
        ui_test::MakeRect(world.scene(), "Child", *t.panel, {0, 0}, {0, 0}, {0.25f, 0.25f}, {0.75f, 0.75f});
    t.leaf =
        ui_test::MakeRect(world.scene(), "Leaf", *t.child, {10, 10}, {-100, 0}, {0, 0}, {1, 0.5f}, {0, 0});
    t.other = ui_test::MakeRect(world.scene(), "Other", canvas->transform(), {0, 0}, {300, 300});
    world.Step();
    ASSERT_NEAR(t.leaf->rect().width, 500, 1e-3f) << c.label;  // read once, so any cache is filled
    t.leaf->screenRect();

    c.change(world, t);
    // These copies have to be taken before RefreshLayout below; read after it, they would already
    // hold the full layout's result and a stale value would go unnoticed.
    const Rect rect = t.leaf->rect();
    const Rect onScreen = t.leaf->screenRect();
    const Vec3 local = t.leaf->localPosition();
    canvas->rectTransform()->RefreshLayout();
    EXPECT_NEAR(rect.width, c.leafWidth, 1e-3f) << c.label;
    ExpectRect(rect, t.leaf->rect(), c.label);
    ExpectRect(onScreen, t.leaf->screenRect(), c.label);
    EXPECT_NEAR(glm::distance(local, t.leaf->localPosition()), 0, 1e-3f) << c.label;
  }
}

TEST(RectTransformLayout, PositionWritesMoveTheAnchoredPosition) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* rt = ui_test::MakeRect(world.scene(), "R", canvas->transform(), {10, 20}, {100, 100});
  // Moving the local position shifts the offset by the same amount: 10 + 5 and 20 - 5 both give
  // 15.
  rt->SetLocalPosition(rt->localPosition() + Vec3(5, -5, 0));
  EXPECT_EQ(rt->anchoredPosition(), Vec2(15, 15));
  rt->SetPosition({624, 1344, 0});  // the screen centre, under an overlay canvas
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().y, 0, 1e-3f);
  rt->SetAnchoredPosition({0, 150});
  EXPECT_NEAR(rt->position().y, 1494, 1e-3f);
}

TEST(RectTransformLayout, InstantiateCopiesTheLayoutNotTheDerivedPosition) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  RectTransform* panel = ui_test::MakeRect(world.scene(), "Panel", canvas->transform(), {30, 40}, {300, 200});
  // The label stretches along the panel's top edge, 300 - 20 = 280 wide, 40 high and 10 below the
  // edge, so a copy that lost its anchors or sizeDelta would show a different rectangle.
  ui_test::MakeRect(world.scene(), "Label", *panel, {0, -10}, {-20, 40}, {0, 1}, {1, 1}, {0.5f, 1});
  world.Step();
  SceneObject* copy = world.scene().Instantiate(panel->sceneObject(), &canvas->transform());
  auto* copyPanel = static_cast<RectTransform*>(&copy->transform());
  auto* copyLabel = static_cast<RectTransform*>(copy->transform().Find("Label"));
  ASSERT_NE(copyLabel, nullptr);
  EXPECT_EQ(copyPanel->anchoredPosition(), Vec2(30, 40));
  ExpectRect(copyPanel->screenRect(), panel->screenRect(), "copied panel");
  ExpectRect(copyLabel->screenRect(), static_cast<RectTransform*>(panel->Find("Label"))->screenRect(),
             "label");
}

TEST(RectTransformLayout, ScreenPointToLocalPointInvertsTheLayout) {
  TestWorld world;
  Input::SetScreenSize({624, 1344});
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  canvas->sceneObject().AddComponent<CanvasScaler>();
  RectTransform* rt = ui_test::MakeRect(world.scene(), "R", canvas->transform(), {100, 0}, {200, 200});
  world.Step();
  Vec2 local;
  // Both axes are half the reference size, so the scale is 0.5 and the pivot is at 312 + 100 * 0.5
  // = 362 across. The point lies 10 and 5 pixels beyond it, which makes 20 and 10 units.
  ASSERT_TRUE(rt->ScreenPointToLocalPoint({312 + 50 + 10, 672 + 5}, local));
  EXPECT_NEAR(local.x, 20, 1e-3f);  // 10 pixels right of the pivot at scale 0.5
  EXPECT_NEAR(local.y, 10, 1e-3f);
}

TEST(CanvasModes, CameraSpaceCanvasStandsInFrontOfItsCamera) {
  TestWorld world;
  Input::SetScreenSize({1248, 2688});
  SceneObject* camObject = world.Create("Camera");
  auto* cam = camObject->AddComponent<Camera>();
  camObject->transform().SetPosition({3, 2, -10});
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  canvas->renderMode = CanvasRenderMode::CameraSpace;
  canvas->worldCamera = cam;
  canvas->planeDistance = 20;
  RectTransform* rt = ui_test::MakeRect(world.scene(), "R", canvas->transform(), {100, -200}, {50, 50});
  world.Step();
  // Its layout on screen is that of an overlay canvas ...
  ExpectRect(rt->screenRect(), {699, 1119, 50, 50}, "camera-space layout");
  // ... and the camera sees its objects at those pixels.
  const Vec3 seen = cam->WorldToScreenPoint(rt->position());
  // The pivot's pixel is 624 + 100 across and 1344 - 200 up, and its depth is planeDistance.
  EXPECT_NEAR(seen.x, 724, 0.05f);
  EXPECT_NEAR(seen.y, 1144, 0.05f);
  EXPECT_NEAR(seen.z, 20, 1e-3f);
}

TEST(CanvasModes, WorldSpaceCanvasIsSeenThroughItsCamera) {
  TestWorld world;
  Input::SetScreenSize({1000, 1000});
  SceneObject* camObject = world.Create("Camera");
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;  // 100 pixels per world unit on a 1000-pixel screen
  camObject->transform().SetPosition({0, 0, -10});
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  canvas->worldCamera = cam;
  auto* root = canvas->rectTransform();
  // Size and offset are world units here: the centre lands at 500 + 1 * 100 = 600 across, and 4
  // units make 400 pixels, so the left edge is at 400.
  root->SetSizeDelta({4, 2});
  root->SetAnchoredPosition({1, 0});
  world.Step();
  ExpectRect(root->screenRect(), {400, 400, 400, 200}, "world-space canvas on screen");
  Vec2 local;
  ASSERT_TRUE(root->ScreenPointToLocalPoint({650, 550}, local));
  EXPECT_NEAR(local.x, 0.5f, 1e-4f);
  EXPECT_NEAR(local.y, 0.5f, 1e-4f);

  // Both steps are needed: with only the reference cleared, Camera::main() would still find the
  // active camera.
  canvas->worldCamera = nullptr;
  camObject->SetActive(false);  // no camera at all: nothing on screen, no conversion
  EXPECT_FALSE(root->ScreenPointToLocalPoint({650, 550}, local));
}

TEST(CanvasScalerTest, BrokenReferenceResolutionFallsBackToOneAndSaysSo) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene(), "Menu");
  auto* scaler = canvas->sceneObject().AddComponent<CanvasScaler>();
  // A reference width of zero would make the width factor a division by zero.
  scaler->referenceResolution = {0, 2688};
  world.Step(3);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  int lines = 0;
  // Each matching line adds one. Three frames ran, so a count of one means the message is not
  // repeated per frame.
  for (const auto& l : world.log()) lines += l.find("CanvasScaler on 'Menu'") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(CanvasScalerTest, ContentScaleFactorOfZeroIsTreatedAsOne) {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  // Writes through the raw field pointer, so the zero goes in without passing a setter.
  struct SetScale final : FieldVisitor {
    void Visit(const FieldInfo& f) override {
      if (std::string(f.name) == "scaleFactor") *static_cast<float*>(f.ptr) = 0;
    }
  } zero;
  canvas->Reflect(zero);  // as the content reader writes a field
  RectTransform* rt = ui_test::MakeRect(world.scene(), "R", canvas->transform(), {0, 0}, {100, 100});
  world.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  ExpectRect(rt->screenRect(), {574, 1294, 100, 100}, "laid out at scale 1");
}

TEST(UiComponents, RegisteredByName) {
  RegisterUiComponents();
  for (const char* name : {"RectTransform", "Canvas", "CanvasScaler", "Image", "Text", "Button", "WorldText"})
    EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
  // RectTransform takes the place of an object's transform, so the registry marks it apart from
  // ordinary components.
  EXPECT_TRUE(ComponentRegistry::Find("RectTransform")->isTransform);
}
