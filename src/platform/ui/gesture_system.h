#pragma once
// GestureSystem: the one place that feeds every registered gesture recogniser the screen's
// touch, in the input phase right after the event system.
//
// A press that goes down on the interface (on an object that handles pointer events: a button,
// the joystick) belongs to the interface and never reaches the recognisers, from its down to its
// up. Presses that go down anywhere else, over the scene or over plain images and labels, reach
// every recogniser. So a tap on a colour button never starts a paint drag, and a drag that
// starts on the strand keeps painting when it passes over the interface.
//
// Recognisers are shared with their owners; one whose owner let it go is dropped. Removing a
// recogniser in the middle of its touch cancels it.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/scene_system.h"
#include "platform/ui/gesture.h"

namespace platform {

class GestureSystem final : public SceneSystem {
 public:
  explicit GestureSystem(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::kGestures; }
  void Input() override;

  void Add(const std::shared_ptr<Gesture>& gesture);
  void Remove(const Gesture& gesture);
  /// Ends the touch in progress for every recogniser (the window lost focus, the app paused).
  void CancelAll();
  std::size_t gestureCount() const;

  /// On-screen markers of the touches the recognisers see (drawn by windowed hosts only).
  bool showTouches = true;
  /// Where to draw the touch marker this frame: the touch the recognisers follow, when one is
  /// down and markers are on.
  std::optional<Vec2> touchMarker() const;

 private:
  std::vector<std::shared_ptr<Gesture>> Live();

  std::vector<std::weak_ptr<Gesture>> gestures_;
  bool touching_ = false;
  Vec2 touch_{0, 0};
};

}  // namespace platform
