#pragma once
// SdlInput: SDL's mouse, touch and key events as the engine's input. The left mouse button and
// the first finger on a touch screen make one pointer stream (in drawable pixels, origin bottom
// left; SDL's origin is top left); while one of them is down the other is ignored, and so are
// the other fingers: they neither move nor end the first one's drag. A finger lifted outside the
// window ends where the window's edge is (a mouse button released outside still reports its
// release: SDL captures the mouse while a button is down). Keys feed the key-down queries.
// Losing the window's focus or the app going to the background lifts a pressed pointer, so that
// no press is left hanging. Game controllers are opened as they are plugged
// in and closed as they go; the left stick of the latest one moved feeds the gamepad stick.

#include <optional>
#include <vector>

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace platform {

/// The engine key of an SDL key code; Key::Unknown for keys the game does not read.
Key KeyFromSdl(SDL_Keycode code);

class SdlInput {
 public:
  SdlInput() = default;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;
  ~SdlInput();

  /// Window size in SDL's window units and drawable size in pixels (they differ on high-DPI
  /// screens); mouse positions arrive in the former, the game reads the latter.
  void SetSizes(Vec2 windowSize, Vec2 drawableSize);
  /// Feeds the event to platform::Input when it is a pointer or key event; true if it was.
  bool Handle(const SDL_Event& e);
  bool pointerDown() const { return mouseDown_ || finger_.has_value(); }
  /// Ends a press in progress where it last was (nothing when none is).
  void Lift();

 private:
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromTouch(float x, float y) const;
  void Push(PointerPhase phase, Vec2 position);

  Vec2 window_{1, 1};
  Vec2 drawable_{1, 1};
  bool mouseDown_ = false;
  std::optional<SDL_FingerID> finger_;
  Vec2 last_{0, 0};
  std::vector<SDL_GameController*> pads_;
  Vec2 stick_{0, 0};
};

}  // namespace platform
