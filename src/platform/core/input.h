#pragma once
// Input as the host delivers it: one pointer stream (mouse or first finger) and key presses,
// collected for the current frame.

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class Key {
  Unknown,
  Space,
  Escape,
  Return,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Keypad0,
  Keypad5,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
};

/// Name as written in input scripts ("space", "escape", "keypad0", "a"); Key::Unknown when unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class PointerPhase { Down, Move, Up };

/// Screen pixels, origin at the bottom left.
struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  Vec2 position{0, 0};
};

/// Sees every event as it enters the game's queue, whoever sent it (the window, an input script,
/// a bot): what a recording of the play is made from.
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void OnPointer(const PointerEvent& /*e*/) {}
  virtual void OnKey(Key /*key*/, bool /*down*/) {}
  virtual void OnText(std::string_view /*utf8*/) {}
  /// The gamepad stick moved (reported only when it changes).
  virtual void OnStick(Vec2 /*stick*/) {}
};

class Input {
 public:
  /// True during the frame in which the key went down.
  static bool GetKeyDown(Key key);
  /// GetKeyDown for one reader: true at most once a frame for each press, so that a press that
  /// changed the screen is not acted on again by the screen it opened in the same frame.
  static bool TakeKeyDown(Key key);
  /// True while the key is held (windowed hosts report releases).
  static bool GetKey(Key key);
  static bool pointerDown() { return pointerDown_; }
  /// A connected gamepad's left stick, each axis from -1 to 1 (up and right positive); (0, 0)
  /// without a gamepad. Raw: no dead zone applied.
  static Vec2 gamepadStick() { return gamepadStick_; }
  /// Host side: the stick's latest position (it takes effect at once).
  static void SetGamepadStick(Vec2 stick) {
    if (observer_ && stick != gamepadStick_) observer_->OnStick(stick);
    gamepadStick_ = stick;
  }
  static Vec2 pointerPosition() { return pointerPosition_; }

  /// Host side: queue events for the next frame's input phase. Key presses and releases take
  /// effect there in the order they came, so a key pressed and released between two frames
  /// still counts as gone down in the next one, and is not held after it.
  static void PushPointer(const PointerEvent& e);
  static void PressKey(Key key);
  static void ReleaseKey(Key key);
  /// Text typed into the on-screen keyboard (platform::Keyboard::TypeText reports it here).
  static void NoteText(std::string_view utf8);
  /// At most one observer; nullptr removes it. The observer must outlive its registration.
  static void SetObserver(InputObserver* observer) { observer_ = observer; }
  /// The pointer events of this frame, in arrival order (read by the input systems).
  static const std::vector<PointerEvent>& FramePointerEvents() { return frame_; }

  /// Frame loop side: makes queued events current, and clears them at the end of the frame.
  static void BeginFrame();
  static void EndFrame();
  static void Reset();

  /// Screen size in pixels, as the host reports it.
  static Vec2 screenSize() { return screenSize_; }
  static void SetScreenSize(Vec2 size) { screenSize_ = size; }

 private:
  static inline std::vector<PointerEvent> queued_{};
  static inline std::vector<PointerEvent> frame_{};
  struct KeyEvent {
    Key key;
    bool down;
  };
  static inline std::vector<KeyEvent> queuedKeys_{};
  static inline std::vector<Key> frameKeys_{};
  static inline std::vector<Key> held_{};
  static inline bool pointerDown_ = false;
  static inline Vec2 pointerPosition_{0, 0};
  static inline Vec2 gamepadStick_{0, 0};
  static inline Vec2 screenSize_{1248, 2688};
  static inline InputObserver* observer_ = nullptr;
};

}  // namespace platform
