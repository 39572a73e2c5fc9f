/*
 * Implements the shared base of the game's components. The Registered functions turn registry
 * entries into the interfaces that other code reads, so callers need not know the concrete types.
 * Delayed callbacks and the keyboard watch are polled functions that return false while waiting
 * and true once finished. The rest shows and hides menus and resets or creates transforms.
 */
#include "base/kv_behaviour.h"

#include "base/camera_rig.h"
#include "base/game_flow.h"
#include "base/palette_source.h"

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace game {

GameFlow* GameFlow::Registered() {
  // The header only declares Game, so the interface is reached by a run-time cast; an empty entry
  // gives nullptr.
  return dynamic_cast<GameFlow*>(KVBehaviour::GAME.GetObject());
}

PaletteSource* PaletteSource::Registered() {
  return dynamic_cast<PaletteSource*>(KVBehaviour::PLAYER.GetObject());
}

CameraRig* CameraRig::Registered() {
  return dynamic_cast<CameraRig*>(KVBehaviour::CAM.GetObject());
}

void KVBehaviour::OnCreate() {
  // The root may be created after this component; the next creation tries again.
  if (!platform::Alive(KVMANAGER)) KVMANAGER = KVMANAGER_INSTANCE;
}

void KVBehaviour::OnQuit() {
  isQuitting = true;
}

void KVBehaviour::OnDestroy() {
  // The flag belongs to each component, so the hook stays silent only if OnQuit reached this one
  // before its destruction.
  if (!isQuitting) OnDestroyNotQuitting();
}

void KVBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
  InvokeDelayed(delay, std::move(lambda), unscaleTIme);
}

std::function<bool()> KVBehaviour::InvokeCallbackRoutine(float delay, std::function<void()> lambda,
                                                         bool unscaleTIme) {
  // Due time and polls must use the same clock, hence the captured flag. Made at 10 s with a delay
  // of 2, the routine waits at 11.9 and runs at the first poll from 12 on.
  const double due = (unscaleTIme ? platform::Time::unscaledTime() : platform::Time::time()) + delay;
  return [due, unscaleTIme, lambda = std::move(lambda)] {
    const double now = unscaleTIme ? platform::Time::unscaledTime() : platform::Time::time();
    if (now < due) return false;
    lambda();
    return true;
  };
}

void KVBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                               platform::KeyboardType keyboardType, bool autocorrection, bool multiline,
                               bool secure, bool alert, const std::string& textPlaceholder,
                               int characterLimit) {
  _keyboardAction = std::move(action);
  platform::KeyboardSettings settings;
  settings.type = keyboardType;
  settings.autocorrection = autocorrection;
  settings.multiline = multiline;
  settings.secure = secure;
  settings.alert = alert;
  settings.placeholder = textPlaceholder;
  settings.characterLimit = characterLimit;
  _keyboard = platform::Keyboard::Open(scene(), text, settings);
  // Without a keyboard no watch is started, so the action is never run for this call.
  if (!_keyboard) return;
  StartRoutine(WaitKeyboardDone());
}

std::function<bool()> KVBehaviour::WaitKeyboardDone() {
  // The watch holds its own share of the keyboard, which keeps it alive until the routine is
  // dropped.
  return [this, keyboard = _keyboard] {
    if (!keyboard || keyboard->active()) return false;
    // Any ending other than Done skips the action, but the watch still finishes.
    if (keyboard->status() == platform::KeyboardStatus::Done && _keyboardAction)
      _keyboardAction(keyboard->text());
    return true;
  };
}

float KVBehaviour::ScreenScaleW() {
  // Width and height scale independently: a 1248 x 1344 screen gives 1 here and 0.5 for the
  // height.
  return platform::Input::screenSize().x / 1248.0f;
}
float KVBehaviour::ScreenScaleH() {
  return platform::Input::screenSize().y / 2688.0f;
}

void AMenu::Display() {
  // Recorded before activation, so code that runs inside SetActive already sees the menu as
  // displayed this frame.
  _displayedFrame = platform::Time::frameCount();
  sceneObject().SetActive(true);
}
bool AMenu::DisplayedThisFrame() const {
  // Hide leaves the frame number alone, so a menu shown and hidden within one frame still answers
  // true.
  return _displayedFrame == platform::Time::frameCount();
}
void AMenu::Hide() {
  sceneObject().SetActive(false);
}

platform::Transform& KVTransformExtensions::ResetLocalTransform(platform::Transform& that) {
  that.SetLocalPosition({0, 0, 0});
  that.SetLocalRotation(platform::Quat(1, 0, 0, 0));
  that.SetLocalScale({1, 1, 1});
  return that;
}

platform::Transform& KVTransformExtensions::ResetWorldTransform(platform::Transform& that) {
  that.SetPositionAndRotation({0, 0, 0}, platform::Quat(1, 0, 0, 0));
  // The scale is local, so a scaled parent still affects the final size.
  that.SetLocalScale({1, 1, 1});
  return that;
}

platform::SceneObject* KvSceneObjectExtensions::AddSceneObject(platform::SceneObject& that,
                                                               const std::string& n) {
  platform::SceneObject* child = that.scene().CreateObject(n);
  // Passing true keeps the child's world placement, so its local position offsets that of the
  // parent.
  child->transform().SetParent(&that.transform(), true);
  return child;
}

}  // namespace game
