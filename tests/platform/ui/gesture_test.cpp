/*
 * Feeds simulated touches to a pan recogniser and compares the states it reports, in order, with
 * an expected sequence. PanWorld registers one recogniser with the scene's GestureSystem and logs
 * each state update as a string; a test issues pointer events, steps the world so that they are
 * handled, then checks the log. Further cases cover cancelling in mid-drag, presses that a button
 * takes first, and the position reported for the touch marker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/gesture_system.h"
#include "platform/ui/image.h"
#include "support/test_world.h"
#include "ui_test_util.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

const char* Name(GestureState s) {
  switch (s) {
    case GestureState::Possible:
      return "Possible";
    case GestureState::Began:
      return "Began";
    case GestureState::Changed:
      return "Changed";
    case GestureState::Ended:
      return "Ended";
    case GestureState::Cancelled:
      return "Cancelled";
    case GestureState::Failed:
      return "Failed";
  }
  return "?";
}

// The shared pointer held here keeps the recogniser alive, since the system does not. The listener
// captures this, so a PanWorld must stay where it was built.
struct PanWorld {
  TestWorld world;
  std::shared_ptr<PanGesture> pan = std::make_shared<PanGesture>();
  std::vector<std::string> updates;  // "<State>@x,y"

  explicit PanWorld(float threshold = 0) {
    pan->movementThreshold = threshold;
    pan->stateUpdated.AddListener([this](Gesture& g) {
      // The casts drop the fraction, so 99.9 would be logged as 99.
      updates.push_back(std::string(Name(g.state())) + "@" +
                        std::to_string(static_cast<int>(g.focusPosition().x)) + "," +
                        std::to_string(static_cast<int>(g.focusPosition().y)));
    });
    world.scene().System<GestureSystem>().Add(pan);
  }
};

using Updates = std::vector<std::string>;

}  // namespace

TEST(PanGesture, ZeroThresholdBeginsOnTheFirstMoveAndChangesOnEveryLaterOne) {
  PanWorld w;
  w.world.PointerDown(100, 100);
  w.world.Step();
  EXPECT_TRUE(w.updates.empty());  // a press alone is no drag
  w.world.PointerMove(100, 100);   // the first move begins it, even without movement
  w.world.PointerMove(110, 100);
  w.world.Step();
  w.world.PointerMove(110, 100);
  // The lift is at a new point but logs only Ended, with no Changed before it.
  w.world.PointerUp(120, 90);
  w.world.Step();
  EXPECT_EQ(w.updates, (Updates{"Began@100,100", "Changed@110,100", "Changed@110,100", "Ended@120,90"}));
  EXPECT_EQ(w.pan->state(), GestureState::Ended);

  // The next press goes back to Possible; a tap without a move fails.
  w.updates.clear();
  // Possible is reported before the focus moves to the new touch, so it still carries the last
  // lift's 120,90.
  w.world.PointerDown(5, 5);
  w.world.PointerUp(5, 5);
  w.world.Step();
  EXPECT_EQ(w.updates, (Updates{"Possible@120,90", "Failed@5,5"}));
}

TEST(PanGesture, ThresholdHoldsBackTheBeginUntilTheTouchHasMovedFarEnough) {
  PanWorld w(50);
  w.world.PointerDown(100, 100);
  w.world.PointerMove(130, 100);  // 30 pixels: not yet
  // The offset (30, 40) is exactly 50 pixels long, so reaching the threshold is enough.
  w.world.PointerMove(130, 140);  // 50 pixels from the press: begins
  w.world.PointerMove(100, 100);  // back at the start: still a drag
  w.world.PointerUp(100, 100);
  w.world.Step();
  EXPECT_EQ(w.updates, (Updates{"Began@130,140", "Changed@100,100", "Ended@100,100"}));
  EXPECT_EQ(w.pan->deltaPosition(), Vec2(0, 0));

  w.updates.clear();
  w.world.PointerDown(100, 100);
  w.world.PointerMove(120, 120);  // under 50 pixels, then lifted: fails
  w.world.PointerUp(120, 120);
  w.world.Step();
  EXPECT_EQ(w.updates, (Updates{"Possible@100,100", "Failed@120,120"}));
}

TEST(PanGesture, RemovingOrCancellingMidDragCancelsAndDroppedRecognisersAreForgotten) {
  PanWorld w;
  w.world.PointerDown(0, 0);
  w.world.PointerMove(10, 0);
  w.world.Step();
  // Remove reports the cancel at once, without a step, at the last focus point.
  w.world.scene().System<GestureSystem>().Remove(*w.pan);
  EXPECT_EQ(w.updates, (Updates{"Began@10,0", "Cancelled@10,0"}));
  // The rest of the same touch must add nothing to the log.
  w.world.PointerMove(20, 0);
  w.world.PointerUp(20, 0);
  w.world.Step();
  EXPECT_EQ(w.updates.size(), 2u);

  auto& system = w.world.scene().System<GestureSystem>();
  system.Add(w.pan);
  w.world.PointerDown(0, 0);
  w.world.PointerMove(1, 0);
  w.world.Step();
  // Cancelling leaves the recogniser registered, which is why the count below is 2 with the
  // temporary one.
  system.CancelAll();
  EXPECT_EQ(w.updates.back(), "Cancelled@1,0");

  auto temporary = std::make_shared<PanGesture>();
  system.Add(temporary);
  EXPECT_EQ(system.gestureCount(), 2u);
  // The count drops as soon as the last owner lets go, without a step or a Remove call.
  temporary.reset();
  EXPECT_EQ(system.gestureCount(), 1u);
  w.world.PointerDown(0, 0);
  w.world.PointerMove(3, 0);
  w.world.Step();  // a recogniser that went away is simply skipped
}

TEST(PanGesture, PressesTakenByTheInterfaceNeverReachThePan) {
  PanWorld w;
  Canvas* canvas = ui_test::MakeCanvas(w.world.scene());
  // The canvas centre is pixel 624,1344, so the button spans x 524 to 724 and y 1244 to 1444; the
  // picture is centred 600 pixels higher, at y 1944.
  RectTransform* rt =
      ui_test::MakeRect(w.world.scene(), "ColourButton", canvas->transform(), {0, 0}, {200, 200});
  rt->sceneObject().AddComponent<Image>();
  auto* button = rt->sceneObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&clicks] { ++clicks; });
  RectTransform* picture =
      ui_test::MakeRect(w.world.scene(), "Picture", canvas->transform(), {0, 600}, {200, 200});
  picture->sceneObject().AddComponent<Image>();
  w.world.Step();

  // A tap with a wobble on a button clicks and starts no drag, even when it ends elsewhere.
  w.world.PointerDown(624, 1344);
  w.world.PointerMove(626, 1346);
  w.world.PointerMove(624, 100);
  w.world.PointerMove(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(w.updates.empty());

  // A drag that starts over a plain picture, or over the scene, is the pan's, also across the button.
  w.world.PointerDown(624, 1944);
  // With a zero threshold the pan begins at this first move, already over the button. No Possible
  // precedes it, because the button's press never took the recogniser out of that state.
  w.world.PointerMove(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(w.updates, (Updates{"Began@624,1344", "Ended@624,1344"}));
  EXPECT_EQ(clicks, 1);
}

TEST(GestureSystem, TouchMarkersFollowTheTouchUnlessTurnedOff) {
  PanWorld w;
  auto& system = w.world.scene().System<GestureSystem>();
  w.world.PointerDown(40, 50);
  w.world.Step();
  ASSERT_TRUE(system.touchMarker().has_value());
  EXPECT_EQ(*system.touchMarker(), Vec2(40, 50));
  // The switch takes effect on the next read, with no step in between.
  system.showTouches = false;
  EXPECT_FALSE(system.touchMarker().has_value());
  system.showTouches = true;
  w.world.PointerUp(40, 50);
  w.world.Step();
  EXPECT_FALSE(system.touchMarker().has_value());
}
