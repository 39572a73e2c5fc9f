/*
 * Feeds pointer events to on-screen joysticks and checks the input they report and where their
 * handle and background end up. StickWorld builds a small canvas with one stick, and a test sets
 * the stick's fields before Start, because the first step is when they are read and normalised.
 * Press, Move and Release each queue an event and take the step that delivers it. Most expected
 * values are the finger's offset from the background's centre divided by the radius of 150 canvas
 * units. The later tests cover the kinds whose background moves or hides.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"
#include "run/joystick.h"
#include "run/joystick_kinds.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using game::AxisOptions;
using game::Joystick;
using game::JoystickType;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

// Anchors and pivot all sit at the middle, so a position is the offset from the parent's centre to
// this rectangle's centre. A null parent puts the object at the root of the scene.
RectTransform* AddRect(Scene& scene, const char* name, Transform* parent, Vec2 position, Vec2 size) {
  SceneObject* o = scene.CreateObjectWith<RectTransform>(name, parent);
  // The object was created with a RectTransform as its transform, which is what makes this cast
  // valid.
  auto* rt = static_cast<RectTransform*>(&o->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  o->AddComponent<Image>();
  return rt;
}

// A 600 x 600 touch area 800 units below the centre of a 1248 x 2688 overlay canvas, a
// background of radius 150 centred in it and a 100 x 100 handle. At scale 1 the background's
// centre is at (624, 544) on screen.
template <class TJoystick = Joystick>
struct StickWorld {
  TestWorld world;
  Canvas* canvas = nullptr;
  TJoystick* stick = nullptr;
  RectTransform* background = nullptr;
  RectTransform* handle = nullptr;

  // Passing false leaves canvas null and puts the touch area at the root, for the test of a stick
  // without a canvas.
  explicit StickWorld(bool inCanvas = true) {
    Transform* parent = nullptr;
    if (inCanvas) {
      SceneObject* c = world.scene().CreateObjectWith<RectTransform>("Canvas");
      canvas = c->AddComponent<Canvas>();
      c->AddComponent<CanvasScaler>();
      parent = &c->transform();
    }
    RectTransform* area = AddRect(world.scene(), "Joystick", parent, {0, -800}, {600, 600});
    background = AddRect(world.scene(), "Background", area, {0, 0}, {300, 300});
    background->SetPivot({0, 0});  // the start step centres it
    // The (40, 40) offset is wrong at first, like the pivot above, so the start step has something
    // to correct.
    handle = AddRect(world.scene(), "Handle", background, {40, 40}, {100, 100});
    stick = area->sceneObject().AddComponent<TJoystick>();
    stick->background = background;
    stick->handle = handle;
  }
  // Call it after changing the stick's fields and before any press.
  void Start() { world.Step(); }
  void Press(Vec2 p) {
    world.PointerDown(p.x, p.y);
    world.Step();
  }
  void Move(Vec2 p) {
    world.PointerMove(p.x, p.y);
    world.Step();
  }
  void Release(Vec2 p) {
    world.PointerUp(p.x, p.y);
    world.Step();
  }
};

// The canvas is 1248 wide, so x = 624. Its middle is at y = 1344, and 800 lower gives 544.
const Vec2 kCentre{624, 544};

}  // namespace

TEST(Joystick, StartCentresBackgroundPivotAndHandle) {
  StickWorld<> w;
  w.Start();
  EXPECT_EQ(w.background->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(w.handle->anchorMin(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(w.handle->anchorMax(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(w.handle->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(w.handle->anchoredPosition(), Vec2(0, 0));
  // StickWorld never assigns the stick's canvas, so the stick must have found it among its
  // parents.
  EXPECT_EQ(w.stick->canvas.Get(), w.canvas);
  EXPECT_FALSE(w.world.Logged("The Joystick is not placed inside a canvas"));
}

TEST(Joystick, PressWithoutMovingPointsFromTheCentreToTheFinger) {
  StickWorld<> w;
  w.Start();
  // 75 / 150 = 0.5 and -30 / 150 = -0.2. The press alone sets the input, while delta stays zero
  // because nothing has moved yet.
  w.Press(kCentre + Vec2(75, -30));
  EXPECT_TRUE(Near(w.stick->delta, {0, 0}, 1e-3f)) << "delta";
  EXPECT_TRUE(Near(w.stick->input, {0.5f, -0.2f}, 1e-3f)) << "input";
  EXPECT_TRUE(Near(w.stick->Direction(), {0.5f, -0.2f}, 1e-3f)) << "direction";
  EXPECT_TRUE(Near(w.handle->anchoredPosition(), {75, -30}, 1e-3f)) << "handle";
}

TEST(Joystick, DeltaIsTheMoveBetweenTheTwoLatestEventsAndStaysBetweenThem) {
  StickWorld<> w;
  w.Start();
  w.Press(kCentre);
  w.world.PointerMove(kCentre.x + 10, kCentre.y);
  // Both moves are queued before one step. Delta is the last leg alone, (30, 5) - (10, 0) = (20,
  // 5), not the whole way from the press.
  w.world.PointerMove(kCentre.x + 30, kCentre.y + 5);
  w.world.Step();
  EXPECT_TRUE(Near(w.stick->delta, {20, 5}, 1e-3f)) << "delta of the latest move";
  w.world.Step(3);
  EXPECT_TRUE(Near(w.stick->delta, {20, 5}, 1e-3f)) << "delta kept between events";
  EXPECT_TRUE(Near(w.stick->oldPos, kCentre + Vec2(30, 5), 1e-3f)) << "oldPos";
}

TEST(Joystick, BeyondTheEdgeInputIsUnitAndHandleStopsAtHandleRange) {
  StickWorld<> w;
  w.stick->handleRange = 0.5f;
  w.Start();
  w.Press(kCentre);
  // 600 / 150 gives a length of 4, which is cut to 1. The handle then sits at 1 * 150 * 0.5 = 75
  // units.
  w.Move(kCentre + Vec2(0, 600));  // four radii up, still pressed
  EXPECT_NEAR(glm::length(w.stick->input), 1.0f, 1e-5f);
  EXPECT_TRUE(Near(w.stick->input, {0, 1}, 1e-3f)) << "input";
  EXPECT_TRUE(Near(w.handle->anchoredPosition(), {0, 75}, 1e-3f)) << "handle at half the radius";
}

TEST(Joystick, InsideTheDeadZoneInputIsZero) {
  StickWorld<> w;
  w.stick->deadZone = 0.2f;
  w.Start();
  w.Press(kCentre + Vec2(15, 0));  // 0.1 of the radius
  EXPECT_TRUE(Near(w.stick->input, {0, 0}, 1e-3f)) << "input";
  EXPECT_EQ(w.stick->Horizontal(), 0.0f);
  // The handle follows the bounded input, so it stays centred too.
  EXPECT_TRUE(Near(w.handle->anchoredPosition(), {0, 0}, 1e-3f)) << "handle";
  // 45 / 150 = 0.3 is passed on unchanged. Input is not stretched to start from zero at the edge
  // of the dead zone, so it jumps from 0 to at least 0.2 there.
  w.Move(kCentre + Vec2(45, 0));  // 0.3: outside the dead zone, kept as it is
  EXPECT_TRUE(Near(w.stick->input, {0.3f, 0}, 1e-3f)) << "input outside the dead zone";
}

TEST(Joystick, SnappingWithBothAxes) {
  struct Case {
    Vec2 finger;  // offset from the centre, pixels
    float horizontal, vertical;
  };
  // Angles are measured from straight up. With both axes active the angle decides which of them
  // snap, so a small sideways or downward part is dropped instead of becoming a full step. A
  // finger exactly at the centre has no direction and must give zero on both.
  const Case cases[] = {
      {{10, 100}, 0, 1},       // almost straight up: about 6 degrees from up
      {{100, 0}, 1, 0},        // right
      {{-100, -100}, -1, -1},  // 135 degrees from up: both snap
      {{100, -20}, 1, 0},      // about 101 degrees: vertical inside its dead band
      {{0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    StickWorld<> w;
    w.stick->snapX = true;
    w.stick->snapY = true;
    w.Start();
    w.Press(kCentre + c.finger);
    EXPECT_EQ(w.stick->Horizontal(), c.horizontal) << c.finger.x << "," << c.finger.y;
    EXPECT_EQ(w.stick->Vertical(), c.vertical) << c.finger.x << "," << c.finger.y;
  }
}

TEST(Joystick, SingleAxisKeepsOnlyThatAxisAndSnapsBySign) {
  StickWorld<> w;
  w.stick->axisOptions = AxisOptions::Vertical;
  w.Start();
  w.Press(kCentre + Vec2(100, 60));
  EXPECT_EQ(w.stick->Horizontal(), 0.0f);
  // 60 / 150 = 0.4. The sideways 100 is dropped and does not affect the vertical value.
  EXPECT_NEAR(w.stick->Vertical(), 0.4f, 1e-5f);
  EXPECT_EQ(w.handle->anchoredPosition().x, 0.0f);  // the handle stays on the vertical line
  // No event follows this change, yet the next read is already snapped: snapping happens when the
  // value is read, not when the finger moves.
  w.stick->snapY = true;
  EXPECT_EQ(w.stick->Vertical(), 1.0f);
  // -3 / 150 is only -0.02 but still snaps to -1. With a single axis the sign decides and there is
  // no angle band.
  w.Move(kCentre + Vec2(-100, -3));
  EXPECT_EQ(w.stick->Vertical(), -1.0f);
}

TEST(Joystick, PropertiesStoreAbsoluteValues) {
  StickWorld<> w;
  w.stick->handleRange = -2;
  w.stick->deadZone = -0.1f;
  w.Start();
  // The start step has replaced the negative field values with their absolute values. The setter
  // below does the same for later changes.
  EXPECT_EQ(w.stick->HandleRange(), 2.0f);
  EXPECT_EQ(w.stick->DeadZone(), 0.1f);
  w.stick->SetHandleRange(-3);
  EXPECT_EQ(w.stick->HandleRange(), 3.0f);
}

TEST(Joystick, ReleaseAndTheControllersResetLeaveNoInput) {
  StickWorld<> w;
  w.Start();
  w.Press(kCentre);
  w.Move(kCentre + Vec2(90, 60));
  w.Release(kCentre + Vec2(90, 60));
  EXPECT_EQ(w.stick->Horizontal(), 0.0f);
  EXPECT_EQ(w.stick->Vertical(), 0.0f);
  EXPECT_EQ(w.stick->delta, Vec2(0, 0));
  EXPECT_EQ(w.handle->anchoredPosition(), Vec2(0, 0));
  // The last finger position survives the release, although input, delta and handle are cleared.
  EXPECT_EQ(w.stick->oldPos, kCentre + Vec2(90, 60));  // kept

  // The movement controller's reset while the finger is still down.
  w.Press(kCentre);
  w.Move(kCentre + Vec2(50, 0));
  // Called directly with empty event data while the world still holds the pointer down. The reset
  // must therefore not depend on where the finger is.
  w.stick->OnPointerUp(PointerEventData{});
  EXPECT_EQ(w.stick->Direction(), Vec2(0, 0));
  EXPECT_EQ(w.stick->delta, Vec2(0, 0));
}

TEST(Joystick, InputIsMeasuredInCanvasUnitsUnderAScaledCanvas) {
  StickWorld<> w;
  Input::SetScreenSize({624, 1344});  // scale factor 0.5: the radius is 75 pixels
  w.Start();
  // At half scale the centre is at x = 312 and y = 672 - 400 = 272. 37.5 pixels down is half of
  // the 75 pixel radius, and the handle moves half of 150, which is 75 canvas units.
  w.Press(Vec2(312, 272) + Vec2(0, -37.5f));
  EXPECT_TRUE(Near(w.stick->input, {0, -0.5f}, 1e-3f)) << "input";
  EXPECT_TRUE(Near(w.handle->anchoredPosition(), {0, -75}, 1e-3f)) << "handle, canvas units";
}

TEST(Joystick, CameraSpaceCanvasLendsItsCameraAndGivesTheSameInput) {
  StickWorld<> w;
  SceneObject* camObject = w.world.Create("Camera");
  auto* camera = camObject->AddComponent<Camera>();
  // Placed away from the origin and turned, so that scene positions and screen positions differ
  // and the conversion is really exercised.
  camObject->transform().SetPositionAndRotation({5, 3, -20}, QuatFromEuler({10, 30, 0}));
  w.canvas->renderMode = CanvasRenderMode::CameraSpace;
  w.canvas->worldCamera = camera;
  w.Start();
  w.Press(kCentre + Vec2(75, -30));
  EXPECT_EQ(w.stick->cam.Get(), camera);
  EXPECT_TRUE(Near(w.stick->input, {0.5f, -0.2f}, 1e-3f)) << "input";
  // The background stands in the scene where the camera sees the stick's centre.
  const Vec3 seen = camera->WorldToScreenPoint(w.background->position());
  EXPECT_NEAR(seen.x, kCentre.x, 0.05f);
  EXPECT_NEAR(seen.y, kCentre.y, 0.05f);

  // The stick looks at the canvas again on a pointer event: after the next move it has let go of
  // the camera it used before.
  w.canvas->renderMode = CanvasRenderMode::Overlay;
  w.Move(kCentre);
  EXPECT_EQ(w.stick->cam.Get(), nullptr);
}

TEST(Joystick, OutsideACanvasItSaysSoAndKeepsRunning) {
  StickWorld<> w(false);
  w.Start();
  EXPECT_TRUE(w.world.Logged("The Joystick is not placed inside a canvas"));
  EXPECT_FALSE(w.stick->canvas);
  // Nothing can deliver pointers to it, but a direct call still works with scale 1.
  const Vec3 centre = w.background->position();
  PointerEventData e;
  // Without a canvas the background's position is used directly as screen pixels, so 30 pixels to
  // the right is 30 / 150 = 0.2.
  e.position = Vec2(centre.x, centre.y) + Vec2(30, 0);
  w.stick->OnPointerDown(e);
  EXPECT_TRUE(Near(w.stick->input, {0.2f, 0}, 1e-3f)) << "input without a canvas";
  // With no canvas to convert into, the result is zero for a point that is not itself zero.
  EXPECT_EQ(w.stick->ScreenPointToAnchoredPosition({10, 10}), Vec2(0, 0));
}

TEST(Joystick, UnsetBackgroundIsReportedOnceAndIgnored) {
  StickWorld<> w;
  w.stick->background = nullptr;
  w.Start();
  w.Press(kCentre);
  w.Move(kCentre + Vec2(5, 0));
  int lines = 0;
  // Start, press and move all meet the unset field, so a message repeated per event would raise
  // the count above one.
  for (const auto& l : w.world.log())
    lines += l.find("background and handle must both be set") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(w.stick->input, Vec2(0, 0));
}

TEST(FloatingJoystick, BackgroundAppearsUnderTheFingerAndHidesOnRelease) {
  StickWorld<game::FloatingJoystick> w;
  w.Start();
  EXPECT_FALSE(w.background->sceneObject().activeSelf());
  // The offset (200, 100) lies inside the touch area, which reaches 300 units from its centre each
  // way. The background is moved first and the input measured afterwards, hence zero input.
  w.Press(kCentre + Vec2(200, 100));
  EXPECT_TRUE(w.background->sceneObject().activeSelf());
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {200, 100}, 1e-3f)) << "background under the finger";
  EXPECT_TRUE(Near(w.stick->input, {0, 0}, 1e-3f)) << "input at the new centre";
  // 75 above the new centre is half the radius. Measured from the old centre it would be far past
  // the edge.
  w.Move(kCentre + Vec2(200, 175));
  EXPECT_TRUE(Near(w.stick->input, {0, 0.5f}, 1e-3f)) << "input relative to the new centre";
  // The finger is lifted somewhere else, and the background hides all the same.
  w.Release(kCentre);
  EXPECT_FALSE(w.background->sceneObject().activeSelf());
}

TEST(DynamicJoystick, BackgroundFollowsAFingerPastTheThreshold) {
  StickWorld<game::DynamicJoystick> w;
  w.stick->moveThreshold = -1;  // stored as 1 at start
  w.Start();
  EXPECT_EQ(w.stick->MoveThreshold(), 1.0f);
  EXPECT_FALSE(w.background->sceneObject().activeSelf());
  w.Press(kCentre);
  // The background moves by the part beyond the threshold: (2 - 1) * 150 = 150 units towards the
  // finger.
  w.Move(kCentre + Vec2(300, 0));  // two radii: one radius past the threshold
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {150, 0}, 1e-3f)) << "background dragged along";
  EXPECT_TRUE(Near(w.stick->input, {1, 0}, 1e-3f)) << "input";
  // The finger is now at 400 and the centre at 150. (5/3 - 1) * 150 = 100 more units bring the
  // background to 250. The finger has left the touch area, but a drag that began inside it goes
  // on.
  w.Move(kCentre + Vec2(300 + 100, 0));  // 250 pixels from the moved centre: 5/3 radii
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {250, 0}, 1e-3f)) << "background follows again";
}

TEST(VariableJoystick, ModesSwitchBetweenFixedFloatingAndDynamic) {
  StickWorld<game::VariableJoystick> w;
  // Set before Start, which stores it as fixedPosition. Switching to the fixed mode later puts the
  // background back here, wherever a floating press has left it.
  w.background->SetAnchoredPosition({-100, 50});
  w.stick->joystickType = JoystickType::Floating;
  w.Start();
  EXPECT_EQ(w.stick->fixedPosition, Vec2(-100, 50));
  EXPECT_FALSE(w.background->sceneObject().activeSelf());
  w.Press(kCentre + Vec2(10, 20));
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {10, 20}, 1e-3f)) << "floating: under the finger";
  w.Release(kCentre);

  w.stick->SetMode(JoystickType::Fixed);
  EXPECT_TRUE(w.background->sceneObject().activeSelf());
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {-100, 50}, 1e-3f))
      << "fixed: back at the start position";
  w.Press(kCentre);
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {-100, 50}, 1e-3f)) << "fixed: not moved by the press";
  // The finger is at (0, 0) and the background at (-100, 50), so the offset is (100, -50), divided
  // by 150.
  EXPECT_TRUE(Near(w.stick->input, {100.0f / 150.0f, -50.0f / 150.0f}, 1e-3f))
      << "fixed: input from the fixed centre";
  w.Release(kCentre);
  // Unlike the floating mode, the fixed one keeps its background visible after the release.
  EXPECT_TRUE(w.background->sceneObject().activeSelf());

  w.stick->SetMode(JoystickType::Dynamic);
  // This press brings the background from its fixed place to the finger at (0, 0). The drag of 300
  // is then two radii, so the background follows by 150.
  w.Press(kCentre);
  w.Move(kCentre + Vec2(0, -300));
  EXPECT_TRUE(Near(w.background->anchoredPosition(), {0, -150}, 1e-3f)) << "dynamic: follows";
}
