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

  GestureState state() const { return _state; }
  /// Screen pixels (origin bottom left) of the touch at the latest update.
  Vec2 focusPosition() const { return _focus; }
  /// Whether a touch that this recogniser follows is down.
  bool touching() const { return _touching; }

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
  bool recognised() const { return _state == GestureState::Began || _state == GestureState::Changed; }
  void SetFocus(Vec2 p) { _focus = p; }

 private:
  GestureState _state = GestureState::Possible;
  Vec2 _focus{0, 0};
  bool _touching = false;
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
  Vec2 startPosition() const { return _start; }
  Vec2 deltaPosition() const { return _delta; }

 protected:
  void OnPress(Vec2 position) override;
  void OnMove(Vec2 position) override;
  void OnRelease(Vec2 position) override;

 private:
  Vec2 _start{0, 0};
  Vec2 _delta{0, 0};
};

}  // namespace platform
