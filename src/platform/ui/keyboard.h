#pragma once
// The on-screen text keyboard: a text field the player types into until they confirm it (Done),
// dismiss it (Cancelled) or something else takes the focus (LostFocus).
//
// Open() hands out the handle of the one open keyboard; opening another ends the first with
// LostFocus. The host feeds it:
//  - typed text: Keyboard::TypeText (the window's text input events; an input script's
//    `text` lines in headless runs);
//  - the keys return (confirm, also when multiline: line breaks come as typed text), escape
//    (cancel) and backspace
//    (delete one character), through the ordinary key queue: the event system reads them in the
//    input phase of the frame they arrive in;
//  - Keyboard::LoseFocus when the window loses the keyboard focus.
// Windowed hosts start the platform's text input while Keyboard::current() is set and draw the
// field from displayText(). `autocorrection` and `alert` are recorded for hosts that offer them;
// the desktop and headless hosts have neither.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Scene;

enum class KeyboardType : std::int32_t {
  Default = 0,
  NumbersAndPunctuation = 1,
  NumberPad = 2,
  DecimalPad = 3,
  PhonePad = 4,
  EmailAddress = 5,
  Url = 6,
  Search = 7,
};

enum class KeyboardStatus : std::int32_t { Visible = 0, Done = 1, Cancelled = 2, LostFocus = 3 };

struct KeyboardSettings {
  KeyboardType type = KeyboardType::Default;
  bool autocorrection = true;
  bool multiline = false;
  bool secure = false;
  bool alert = false;
  std::string placeholder;
  /// Most characters (code points) the text may hold; 0 or less: no limit.
  int characterLimit = 0;
};

class TextKeyboard {
 public:
  TextKeyboard(std::string text, KeyboardSettings settings);

  /// True while the keyboard is open and waiting for the player.
  bool active() const { return status_ == KeyboardStatus::Visible; }
  KeyboardStatus status() const { return status_; }
  const std::string& text() const { return text_; }
  const KeyboardSettings& settings() const { return settings_; }
  /// What the field shows: the placeholder while empty, one '*' per character when secure.
  std::string displayText() const;

  /// Appends UTF-8 text up to the character limit; line breaks only when multiline. Ignored once
  /// the keyboard is no longer active.
  void Type(std::string_view utf8);
  /// Deletes the last character.
  void Backspace();
  void Submit() { Close(KeyboardStatus::Done); }
  void Cancel() { Close(KeyboardStatus::Cancelled); }
  void LoseFocus() { Close(KeyboardStatus::LostFocus); }

 private:
  void Close(KeyboardStatus status);

  std::string text_;
  KeyboardSettings settings_;
  KeyboardStatus status_ = KeyboardStatus::Visible;
};

class Keyboard {
 public:
  /// Opens the keyboard with `text` already typed; nullptr when the host offers none. Makes sure
  /// `scene` has the event system that feeds it keys.
  static std::shared_ptr<TextKeyboard> Open(Scene& scene, std::string text, KeyboardSettings settings = {});
  /// The open keyboard, or nullptr.
  static TextKeyboard* current();
  static bool supported() { return supported_; }
  static void SetSupported(bool supported) { supported_ = supported; }

  /// Host side: typed text for the open keyboard (dropped when none is open).
  static void TypeText(std::string_view utf8);
  static void LoseFocus();
  /// Event system side: applies this frame's return, escape and backspace presses.
  static void HandleFrameKeys();
  /// Back to a fresh process: no keyboard open, supported.
  static void Reset();

 private:
  static inline std::shared_ptr<TextKeyboard> open_{};
  static inline bool supported_ = true;
};

}  // namespace platform
