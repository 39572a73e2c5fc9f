/*
 * Turns input script text into a frame-ordered list of events, writes single events back as text,
 * and plays a list into platform::Input and the on-screen keyboard. The parser splits each line
 * into tokens, finds the event word in kKinds and lets the kind decide how many tokens it uses;
 * the formatter reads the same table the other way. The player walks the list with one cursor, so
 * it relies on the frame order the parser enforces. For each frame BeforeFrame comes first, then
 * the frame itself, then AfterFrame, which lets go of the keys that were tapped.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/charconv.h"
#include "platform/ui/keyboard.h"

namespace app {
namespace {

// The tokens are views into `line`, not copies, and the `text` event measures its position from
// them. The line is cut at its first '#', even an escaped one, so a `text` argument can't be read
// from here.
std::vector<std::string_view> Tokens(std::string_view line) {
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // '\r' counts as a space, so a file with CRLF line ends reads the same.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !space(line[i])) ++i;
    // `start` equals `i` only when the line ended in spaces; without the test that would add an
    // empty token.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::string Quote(std::string_view s);

/// Empty when `text` is a finite coordinate (stored in `out`), else what is wrong with it.
std::string ParseCoordinate(std::string_view text, float& out) {
  const auto r = platform::FromChars(text.data(), text.data() + text.size(), out);
  // Tested first because the check below would also catch it, with a vaguer message. The whole
  // token must have been read: a number too large with letters after it is "not a finite number".
  if (r.ptr == text.data() + text.size() && r.ec == std::errc::result_out_of_range)
    return Quote(text) + " is out of range for a screen position";
  // The finite test is separate because number parsing in the manner of std::from_chars takes
  // "inf" and "nan" as valid.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(out))
    return Quote(text) + " is not a finite number";
  return {};
}

struct KindName {
  ScriptEvent::Kind kind;
  std::string_view name;
};
// Read by word in ParseInputScript and by kind in FormatScriptEvent. A kind without a row here
// would be an unknown event to the first and be written without its word by the second.
constexpr KindName kKinds[] = {{ScriptEvent::Kind::Down, "down"}, {ScriptEvent::Kind::Move, "move"},
                               {ScriptEvent::Kind::Up, "up"},     {ScriptEvent::Kind::Key, "key"},
                               {ScriptEvent::Kind::Quit, "quit"}, {ScriptEvent::Kind::Text, "text"},
                               {ScriptEvent::Kind::Hold, "hold"}, {ScriptEvent::Kind::Release, "release"},
                               {ScriptEvent::Kind::Dt, "dt"},     {ScriptEvent::Kind::Stick, "stick"}};

// The text of a `text` line: everything after the event word up to a comment, without the
// spaces around it, with \n, \s (a space), \# and \\ unescaped.
std::string TextArgument(std::string_view rest) {
  // A backslash takes the next character with it, so `\#` does not start a comment. In `a\#b # c`
  // the scan steps over `\#` and stops at the second hash, and the result is "a#b".
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != '#') end += rest[end] == '\\' && end + 1 < rest.size() ? 2 : 1;
  rest = rest.substr(0, std::min(end, rest.size()));
  const auto first = rest.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // Trimming comes before unescaping, so that an outer space written as `\s` survives: `\shi\s`
  // gives " hi ".
  rest = rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
  std::string out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    // At the last character `next` is '\0', which matches no escape, so a lone final backslash
    // stays as it is.
    const char next = i + 1 < rest.size() ? rest[i + 1] : '\0';
    // Any other pair, such as `\q`, keeps both its backslash and its letter.
    if (c == '\\' && (next == 'n' || next == 's' || next == '#' || next == '\\')) {
      out += next == 'n' ? '\n' : next == 's' ? ' ' : next;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Writes the escapes that TextArgument undoes. Inner spaces stay plain: " a b " becomes `\sa b\s`.
std::string EscapeText(std::string_view text) {
  std::string out;
  // Both searches give npos for a text of spaces alone; the test on `first` below then escapes
  // every one of them.
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n')
      out += "\\n";
    else if (c == ' ' && (first == std::string_view::npos || i < first || i > last))
      out += "\\s";  // spaces at the ends would be trimmed
    else if (c == '#' || c == '\\')
      (out += '\\') += c;
    else
      out += c;
  }
  return out;
}

/// A token as messages show it: whole when short, else its start and its length, so that a
/// runaway token (a file that is one long line) does not flood the terminal.
std::string Quote(std::string_view s) {
  constexpr std::size_t kShown = 32;
  // A token of 32 characters is shown whole; one of 33 shows its first 32, then "...' (33
  // characters)".
  if (s.size() <= kShown) return "'" + std::string(s) + "'";
  return "'" + std::string(s.substr(0, kShown)) + "...' (" + std::to_string(s.size()) + " characters)";
}

}  // namespace

// On failure `out` keeps the events of the lines before the bad one. `error` is written only on
// failure.
bool ParseInputScript(std::string_view text, InputScript& out, ScriptError& error) {
  out.events.clear();
  int lineNumber = 0;
  std::int64_t lastFrame = 1;
  std::size_t pos = 0;
  // With `<=` the piece after the last line break is read too. When it is empty it has no tokens
  // and is skipped, so an empty text is a valid script without events.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // file.
    ++lineNumber;
    const auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    auto fail = [&](std::string message) {
      error = {lineNumber, std::move(message)};
      return false;
    };

    ScriptEvent e;
    e.line = lineNumber;
    const std::string_view frameText = tokens[0];
    const auto r = platform::FromChars(frameText.data(), frameText.data() + frameText.size(), e.frame);
    if (r.ec != std::errc() || r.ptr != frameText.data() + frameText.size())
      return fail("expected a frame number, found " + Quote(frameText));
    if (e.frame < 1) return fail("frame numbers start at 1, found " + Quote(frameText));
    // An equal frame is accepted: several events may share a frame and are played in the order
    // written. Frames 5, 5, 7 pass; a 5 after the 7 fails.
    if (e.frame < lastFrame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame) +
                  "; events must be in frame order");
    if (tokens.size() < 2) return fail("frame " + std::to_string(e.frame) + " has no event");

    const KindName* kind = nullptr;
    for (const auto& k : kKinds)
      if (k.name == tokens[1]) kind = &k;
    if (!kind)
      return fail("unknown event " + Quote(tokens[1]) +
                  " (expected down, move, up, key, hold, release, text, stick, dt or quit)");
    e.kind = kind->kind;

    // How many tokens the event accounts for, starting with the frame and the event word. Each
    // case raises it by its arguments, and a token beyond it is refused after the switch: `9 quit
    // now` has three tokens against two used.
    std::size_t used = 2;
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
      case ScriptEvent::Kind::Move:
      case ScriptEvent::Kind::Up:
        if (tokens.size() < 4) return fail(Quote(kind->name) + " needs <x> <y> in screen pixels");
        for (int axis = 0; axis < 2; ++axis)
          if (std::string wrong = ParseCoordinate(tokens[2 + axis], e.position[axis]); !wrong.empty())
            return fail(std::move(wrong));
        used = 4;
        break;
      case ScriptEvent::Kind::Stick:
        if (tokens.size() < 4) return fail("'stick' needs <x> <y>, each from -1 to 1");
        for (int axis = 0; axis < 2; ++axis) {
          if (std::string wrong = ParseCoordinate(tokens[2 + axis], e.position[axis]); !wrong.empty())
            return fail(std::move(wrong));
          if (e.position[axis] < -1 || e.position[axis] > 1)
            return fail("the stick axis " + Quote(tokens[2 + axis]) + " is outside -1 to 1");
        }
        used = 4;
        break;
      case ScriptEvent::Kind::Key:
      case ScriptEvent::Kind::Hold:
      case ScriptEvent::Kind::Release:
        if (tokens.size() < 3) return fail(Quote(kind->name) + " needs a key name");
        e.key = platform::KeyFromName(tokens[2]);
        // Key::Unknown is also the default of ScriptEvent::key; refusing it here means a parsed
        // key event always carries a real key.
        if (e.key == platform::Key::Unknown) return fail("unknown key " + Quote(tokens[2]));
        used = 3;
        break;
      case ScriptEvent::Kind::Quit:
        break;
      case ScriptEvent::Kind::Dt: {
        if (tokens.size() < 3) return fail("'dt' needs the frame's time step in seconds");
        const std::string_view v = tokens[2];
        const auto parsed = platform::FromChars(v.data(), v.data() + v.size(), e.seconds);
        if (parsed.ec != std::errc() || parsed.ptr != v.data() + v.size() || !std::isfinite(e.seconds) ||
            e.seconds < 0)
          return fail("the time step " + Quote(v) + " is not a number of seconds from 0 up");
        // Frames never go down, so the events of this frame sit together at the end of the list
        // and the backward walk can stop at the first other frame.
        for (auto it = out.events.rbegin(); it != out.events.rend() && it->frame == e.frame; ++it)
          if (it->kind == ScriptEvent::Kind::Dt)
            return fail("frame " + std::to_string(e.frame) + " already has its time step on line " +
                        std::to_string(it->line));
        used = 3;
        break;
      }
      case ScriptEvent::Kind::Text:
        // Reads the raw line, since the tokens have lost the spacing and whatever follows a '#'.
        // tokens[1] points into `line`, so the difference of pointers is an offset: in `12 text
        // hi` the word ends at 7, and " hi" is passed on.
        e.text = TextArgument(
            line.substr(static_cast<std::size_t>(tokens[1].data() + tokens[1].size() - line.data())));
        if (e.text.empty()) return fail("'text' needs the text to type");
        // The argument runs to the end of the line, so no token can be left over.
        used = tokens.size();
        break;
    }
    if (tokens.size() > used) return fail("unexpected " + Quote(tokens[used]) + " after the event");
    lastFrame = e.frame;
    out.events.push_back(e);
  }
  return true;
}

// Returns the line without a line break. `e.line` is not written, since the parser numbers lines
// afresh.
std::string FormatScriptEvent(const ScriptEvent& e) {
  std::string text = std::to_string(e.frame) + " ";
  for (const auto& k : kKinds)
    if (k.kind == e.kind) text += k.name;
  auto number = [](float v) {
    char buffer[32];
    const auto r = platform::ToChars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
  };
  switch (e.kind) {
    case ScriptEvent::Kind::Down:
    case ScriptEvent::Kind::Move:
    case ScriptEvent::Kind::Up:
    case ScriptEvent::Kind::Stick:
      text += " " + number(e.position.x) + " " + number(e.position.y);
      break;
    case ScriptEvent::Kind::Key:
    case ScriptEvent::Kind::Hold:
    case ScriptEvent::Kind::Release:
      text += " " + std::string(platform::KeyName(e.key));
      break;
    case ScriptEvent::Kind::Quit:
      break;
    case ScriptEvent::Kind::Dt:
      text += " " + number(e.seconds);
      break;
    case ScriptEvent::Kind::Text:
      text += " " + EscapeText(e.text);
      break;
  }
  return text;
}

bool ScriptPlayer::BeforeFrame(std::int64_t frame) {
  bool quit = false;
  delta_.reset();
  // Looked at before the loop moves the cursor, so the frame that plays the last event still has a
  // scripted step. With a single event at frame 3, frames 1 to 3 get the default and frame 4 gets
  // nullopt. A `dt` line met in the loop replaces the default.
  if (next_ < script_.events.size()) delta_ = kScriptFrameDelta;
  // Events of frames already passed (a run that started late) are played now rather than lost.
  while (next_ < script_.events.size() && script_.events[next_].frame <= frame) {
    const ScriptEvent& e = script_.events[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Down:
        platform::Input::PushPointer({platform::PointerPhase::Down, e.position});
        break;
      case ScriptEvent::Kind::Move:
        platform::Input::PushPointer({platform::PointerPhase::Move, e.position});
        break;
      case ScriptEvent::Kind::Up:
        platform::Input::PushPointer({platform::PointerPhase::Up, e.position});
        break;
      case ScriptEvent::Kind::Key:
        platform::Input::PressKey(e.key);
        // Remembered so that AfterFrame releases it; a `hold` is left out of this list on purpose,
        // as its own `release` ends it.
        pressed_.push_back(e.key);
        break;
      case ScriptEvent::Kind::Hold:
        platform::Input::PressKey(e.key);  // held across frames until its release
        break;
      case ScriptEvent::Kind::Release:
        platform::Input::ReleaseKey(e.key);
        break;
      case ScriptEvent::Kind::Quit:
        // Only noted, not returned at once, so the events after it that are due by this frame are
        // still played.
        quit = true;
        break;
      case ScriptEvent::Kind::Stick:
        platform::Input::SetGamepadStick(e.position);
        break;
      case ScriptEvent::Kind::Dt:
        if (e.frame == frame) delta_ = e.seconds;  // a passed frame's step is of no use now
        break;
      case ScriptEvent::Kind::Text:
        platform::Keyboard::TypeText(e.text);
        break;
    }
  }
  return quit;
}

void ScriptPlayer::AfterFrame() {
  for (platform::Key k : pressed_) platform::Input::ReleaseKey(k);
  // Without this, a later `hold` of a key once tapped would be released at the end of its first
  // frame.
  pressed_.clear();
}

}  // namespace app
