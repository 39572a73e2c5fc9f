/*
 * Turns queued host events into per-frame input state and translates key names. The push and press
 * calls only inform the observer and queue; BeginFrame then works out which keys went down, which
 * are held and where the pointer is. EndFrame drops the per-frame lists, while held keys and
 * pointer state carry over.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {
struct KeyNameEntry {
  Key key;
  std::string_view name;
};
constexpr std::array<KeyNameEntry, 10> kNamed{{
    {Key::Space, "space"},
    {Key::Escape, "escape"},
    {Key::Return, "return"},
    {Key::Backspace, "backspace"},
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::Keypad0, "keypad0"},
    {Key::Keypad5, "keypad5"},
}};
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
}  // namespace

Key KeyFromName(std::string_view name) {
  for (const auto& e : kNamed)
    if (e.name == name) return e.key;
  if (name.size() == 1) {
    // Letters match in either case, named keys only in lower case: "A" gives Key::A but "Space"
    // gives Key::Unknown. The unsigned cast keeps tolower defined for bytes above 127.
    const auto pos = kLetters.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    if (pos != std::string_view::npos)
      return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(pos));
  }
  return Key::Unknown;
}

std::string_view KeyName(Key key) {
  for (const auto& e : kNamed)
    if (e.key == key) return e.name;
  // Needs A to Z to stay consecutive in the enum: Key::C gives index 2, so "c".
  const int i = static_cast<int>(key) - static_cast<int>(Key::A);
  if (i >= 0 && i < 26) return kLetters.substr(static_cast<std::size_t>(i), 1);
  return "unknown";
}

bool Input::GetKeyDown(Key key) {
  return std::find(frameKeys_.begin(), frameKeys_.end(), key) != frameKeys_.end();
}
bool Input::TakeKeyDown(Key key) {
  const auto it = std::find(frameKeys_.begin(), frameKeys_.end(), key);
  if (it == frameKeys_.end()) return false;
  // Only this frame's press is consumed; GetKey still reports the key while it is held.
  frameKeys_.erase(it);
  return true;
}
bool Input::GetKey(Key key) {
  return GetKeyDown(key) || std::find(held_.begin(), held_.end(), key) != held_.end();
}

void Input::PushPointer(const PointerEvent& e) {
  if (observer_) observer_->OnPointer(e);
  queued_.push_back(e);
}
void Input::PressKey(Key key) {
  if (observer_) observer_->OnKey(key, true);
  queuedKeys_.push_back({key, true});
}
void Input::ReleaseKey(Key key) {
  if (observer_) observer_->OnKey(key, false);
  queuedKeys_.push_back({key, false});
}
void Input::NoteText(std::string_view utf8) {
  if (observer_) observer_->OnText(utf8);
}

void Input::BeginFrame() {
  frame_.swap(queued_);
  queued_.clear();
  frameKeys_.clear();
  for (const KeyEvent& e : queuedKeys_) {
    if (!e.down) {
      held_.erase(std::remove(held_.begin(), held_.end(), e.key), held_.end());
      continue;
    }
    if (std::find(frameKeys_.begin(), frameKeys_.end(), e.key) == frameKeys_.end())
      frameKeys_.push_back(e.key);
    if (std::find(held_.begin(), held_.end(), e.key) == held_.end()) held_.push_back(e.key);
  }
  queuedKeys_.clear();
  for (const auto& e : frame_) {
    // The last event wins: a Down and an Up in one batch leave pointerDown_ false, and only the
    // frame's event list shows the tap.
    pointerPosition_ = e.position;
    pointerDown_ = e.phase != PointerPhase::Up;
  }
}

void Input::EndFrame() {
  frame_.clear();
  frameKeys_.clear();
}

void Input::Reset() {
  queued_.clear();
  frame_.clear();
  queuedKeys_.clear();
  frameKeys_.clear();
  held_.clear();
  pointerDown_ = false;
  pointerPosition_ = {0, 0};
  gamepadStick_ = {0, 0};
  screenSize_ = {1248, 2688};
  // The observer goes too, so it must be set again after a reset.
  observer_ = nullptr;
}

}  // namespace platform
