/*
 * Edits the text of the one open keyboard in whole UTF-8 characters, from typed text and from the
 * frame's keys. Closing is final: a closed TextKeyboard refuses edits and keeps its first status.
 * The shared slot lets go of it at the next current(), while the caller's handle still holds the
 * text and the result.
 */
#include "platform/ui/keyboard.h"

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/event_system.h"

namespace platform {
namespace {

bool IsContinuation(unsigned char c) {
  // Continuation bytes have the form 10xxxxxx, so counting the others counts characters: the bytes
  // C3 A9 are one.
  return (c & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

TextKeyboard::TextKeyboard(std::string text, KeyboardSettings settings) : settings_(std::move(settings)) {
  Type(text);  // the opening text obeys the same limit and line rules as typed text
}

std::string TextKeyboard::displayText() const {
  if (text_.empty()) return settings_.placeholder;
  if (settings_.secure) return std::string(CodePoints(text_), '*');
  return text_;
}

void TextKeyboard::Type(std::string_view utf8) {
  if (!active()) return;
  std::size_t count = CodePoints(text_);
  const bool limited = settings_.characterLimit > 0;
  const auto limit = static_cast<std::size_t>(limited ? settings_.characterLimit : 0);
  std::size_t i = 0;
  while (i < utf8.size()) {
    // At least one byte is taken, so a stray continuation byte cannot stall the loop.
    std::size_t len = 1;
    while (i + len < utf8.size() && IsContinuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
    const std::string_view cp = utf8.substr(i, len);
    i += len;
    // Dropped before the limit check, so it uses up no room: with limit 3, "a\nbcd" becomes "abc"
    // on a single line.
    if ((cp == "\n" || cp == "\r") && !settings_.multiline) continue;
    if (limited && count >= limit) break;
    text_.append(cp);
    ++count;
  }
}

void TextKeyboard::Backspace() {
  if (!active() || text_.empty()) return;
  // Steps back to the character's first byte, so that no partial sequence stays behind.
  std::size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
  text_.erase(end);
}

void TextKeyboard::Close(KeyboardStatus status) {
  if (!active()) return;
  status_ = status;
}

std::shared_ptr<TextKeyboard> Keyboard::Open(Scene& scene, std::string text, KeyboardSettings settings) {
  if (!supported_) return nullptr;
  // Called for its effect: without an event system in the scene, nothing would run
  // HandleFrameKeys.
  scene.System<EventSystem>();
  if (open_) open_->LoseFocus();
  open_ = std::make_shared<TextKeyboard>(std::move(text), std::move(settings));
  return open_;
}

TextKeyboard* Keyboard::current() {
  if (open_ && !open_->active()) open_.reset();
  return open_.get();
}

void Keyboard::TypeText(std::string_view utf8) {
  Input::NoteText(utf8);
  if (TextKeyboard* k = current()) k->Type(utf8);
}

void Keyboard::LoseFocus() {
  if (TextKeyboard* k = current()) k->LoseFocus();
}

void Keyboard::HandleFrameKeys() {
  TextKeyboard* k = current();
  if (!k) return;
  // Backspace comes first, so it still edits the text when return arrives in the same frame. With
  // return and escape together the result is Done, as the second close is ignored.
  if (Input::GetKeyDown(Key::Backspace)) k->Backspace();
  if (Input::GetKeyDown(Key::Return)) k->Submit();
  if (Input::GetKeyDown(Key::Escape)) k->Cancel();
}

void Keyboard::Reset() {
  open_.reset();
  supported_ = true;
}

}  // namespace platform
