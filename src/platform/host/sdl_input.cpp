/*
 * Translates SDL events into calls on the engine's Input, one event at a time through Handle. A
 * press, move or release is converted to drawable pixels with the sizes from SetSizes, then goes
 * through Push, which also remembers the position so that Lift can end the press there. The mouse
 * flag and the finger id are never both set, which keeps each Down paired with a single Up.
 * SetSizes has to run before the first pointer event and after each resize, since both sizes start
 * at 1 by 1.
 */
#include "platform/host/sdl_input.h"

#include <algorithm>

namespace platform {

// Letters are mapped by offset, so Key must keep A to Z consecutive: SDLK_c is 2 past SDLK_a and
// gives Key::A + 2.
Key KeyFromSdl(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  switch (code) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back button
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_KP_0:
      return Key::Keypad0;
    case SDLK_KP_5:
      return Key::Keypad5;
    default:
      return Key::Unknown;
  }
}

SdlInput::~SdlInput() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

// The floor of 1 keeps FromWindow from dividing by zero when a size comes in as 0.
void SdlInput::SetSizes(Vec2 windowSize, Vec2 drawableSize) {
  window_ = glm::max(windowSize, Vec2(1, 1));
  drawable_ = glm::max(drawableSize, Vec2(1, 1));
}

// With a 800x600 window and a 1600x1200 drawable the scale is 2, so (100, 50) becomes (200, 1100).
// Nothing is clamped: a drag outside the window gives positions outside the drawable.
Vec2 SdlInput::FromWindow(float x, float y) const {
  const Vec2 scale = drawable_ / window_;
  return {x * scale.x, (window_.y - y) * scale.y};
}

Vec2 SdlInput::FromTouch(float x, float y) const {
  // Touch positions are fractions of the window, top left at (0, 0).
  return {std::clamp(x, 0.0f, 1.0f) * drawable_.x, (1.0f - std::clamp(y, 0.0f, 1.0f)) * drawable_.y};
}

void SdlInput::Push(PointerPhase phase, Vec2 position) {
  last_ = position;
  Input::PushPointer({phase, position});
}

// Clearing both holders means the real release, if it still arrives, finds no press and sends no
// second Up.
void SdlInput::Lift() {
  if (!pointerDown()) return;
  mouseDown_ = false;
  finger_.reset();
  Push(PointerPhase::Up, last_);
}

// True means the event type belongs here, even when the event itself was ignored. Focus loss and
// backgrounding are acted on but return false, leaving them for the caller to handle too.
bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as a mouse; the finger events below carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (!mouseDown_ && !finger_) {
        mouseDown_ = true;
        Push(PointerPhase::Down, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
      Push(PointerPhase::Move, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (mouseDown_) {
        mouseDown_ = false;
        Push(PointerPhase::Up, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      return true;
    case SDL_FINGERDOWN:
      if (!finger_ && !mouseDown_) {
        finger_ = e.tfinger.fingerId;
        Push(PointerPhase::Down, FromTouch(e.tfinger.x, e.tfinger.y));
      }
      return true;
    case SDL_FINGERMOTION:
      if (finger_ && *finger_ == e.tfinger.fingerId)
        Push(PointerPhase::Move, FromTouch(e.tfinger.x, e.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (finger_ && *finger_ == e.tfinger.fingerId) {
        finger_.reset();
        Push(PointerPhase::Up, FromTouch(e.tfinger.x, e.tfinger.y));
      }
      return true;
    case SDL_KEYDOWN:
      // A held key makes SDL repeat its key-down; only the first one counts as a press.
      if (!e.key.repeat)
        if (const Key k = KeyFromSdl(e.key.keysym.sym); k != Key::Unknown) Input::PressKey(k);
      return true;
    case SDL_KEYUP:
      if (const Key k = KeyFromSdl(e.key.keysym.sym); k != Key::Unknown) Input::ReleaseKey(k);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        // On removal `which` is a joystick instance id, whereas on arrival it is a device index,
        // hence the lookup through each open pad.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
        SDL_GameControllerClose(*it);
        pads_.erase(it);
        break;
      }
      // A stick held as its pad is pulled out must not keep steering.
      stick_ = {0, 0};
      Input::SetGamepadStick(stick_);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      // The axis runs from -32768 to 32767, so full left divides to just under -1 and is clamped.
      const float value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = value;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick_.y = -value;  // SDL's down is positive; the game's up is
      else
        return true;
      // Each event carries one axis; stick_ supplies the other one's latest value.
      Input::SetGamepadStick(stick_);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Lift();
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
      // The system takes the touches away with the app: the one in progress is over.
      Lift();
      return false;
    default:
      return false;
  }
}

}  // namespace platform
