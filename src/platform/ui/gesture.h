#pragma once
// Gesture recognisers that follow the screen's touch (the one pointer stream) outside the
// interface. A recogniser is registered with the scene's GestureSystem, which feeds it every
// press that the interface did not take (see gesture_system.h).
//
// States: Possible (waiting, or touching but not recognised yet) -> Began -> Changed (every
// later update) -> Ended; Failed when the touch ends before recognition; Cancelled when the
// recogniser is removed or the system cancels the touch while recognised. The next press
// returns the recogniser to Possible. stateUpdated runs on every update, including each Changed
// and the return to Possible, on the frame's input phase (before every OnUpdate).

#include <cstdint>

#include "platform/core/math.h"
#include "platform/ui/ui_event.h"

namespace platform {

enum class GestureState : std::int32_t {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5
};

class Gesture {
 public:
  virtual ~Gesture() = default;

  GestureState state() const { return state_; }
  /// Screen pixels (origin bottom left) of the touch at the latest update.
  Vec2 focusPosition() const { return focus_; }
  /// Whether a touch that this recogniser follows is down.
  bool touching() const { return touching_; }

  UiEvent<Gesture&> stateUpdated;

  // ---- fed by the gesture system ----
  void Press(Vec2 position);
  void Move(Vec2 position);
  void Release(Vec2 position);
  /// Ends the touch without completing it: Cancelled when recognised, silently otherwise.
  void Cancel();

 protected:
  virtual void OnPress(Vec2 position) = 0;
  virtual void OnMove(Vec2 position) = 0;
  virtual void OnRelease(Vec2 position) = 0;
  /// Sets the state and runs stateUpdated, also when the state stays the same.
  void UpdateState(GestureState s);
  bool recognised() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
  void SetFocus(Vec2 p) { focus_ = p; }

 private:
  GestureState state_ = GestureState::Possible;
  Vec2 focus_{0, 0};
  bool touching_ = false;
};

/// A drag. It begins on the first move that takes the touch at least `movementThreshold`
/// pixels from where it went down (with 0, on the first move however small); that move only
/// begins it, every later move is a Changed update; lifting the finger ends it. A touch lifted
/// before it began fails.
class PanGesture final : public Gesture {
 public:
  /// Screen pixels; negative values count as 0.
  float movementThreshold = 0;

  /// Where the touch went down, and the movement of the latest update (pixels).
  Vec2 startPosition() const { return start_; }
  Vec2 deltaPosition() const { return delta_; }

 protected:
  void OnPress(Vec2 position) override;
  void OnMove(Vec2 position) override;
  void OnRelease(Vec2 position) override;

 private:
  Vec2 start_{0, 0};
  Vec2 delta_{0, 0};
};

}  // namespace platform
