#pragma once
// Input scripts: a plain-text list of pointer and key events, each tied to the frame in which
// the game sees it. Used by --input, and by recordings and the autoplay bot.
//
// One event a line (see README.md):
//   <frame> down <x> <y>      pointer (mouse or first finger) goes down
//   <frame> move <x> <y>      pointer moves
//   <frame> up <x> <y>        pointer goes up
//   <frame> key <name>        a key press (names as in platform::KeyFromName)
//   <frame> hold <name>       a key goes down and stays held ...
//   <frame> release <name>    ... until it is released here
//   <frame> text <string>     text typed into the open on-screen keyboard (the rest of the
//                             line; \n a line break, \# a hash, \\ a backslash)
//   <frame> quit              the run ends after this frame
//   <frame> stick <x> <y>     the gamepad's left stick from this frame on, each axis -1 to 1
//   <frame> dt <seconds>      the frame's time step, where it is not the headless 1/60 s (at
//                             most one a frame; recordings of a windowed play write them)
// `#` starts a comment; blank lines are skipped. Frames count from 1 (platform::Time::frameCount
// of the frame that sees the event) and never go down from one line to the next. Positions are
// screen pixels, origin at the bottom left.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace app {

struct ScriptEvent {
  enum class Kind { Down, Move, Up, Key, Quit, Text, Hold, Release, Dt, Stick };
  std::int64_t frame = 1;
  Kind kind = Kind::Down;
  platform::Vec2 position{0, 0};               // Down, Move, Up; Stick: its axes
  platform::Key key = platform::Key::Unknown;  // Key, Hold, Release
  std::string text;                            // Text
  float seconds = 0;                           // Dt: finite, not negative
  int line = 0;                                // where it was written, for messages
};

struct InputScript {
  std::vector<ScriptEvent> events;  // in frame order
};

struct ScriptError {
  int line = 0;
  std::string message;
};

/// Parses the whole text; on the first malformed line returns false with its line number.
bool ParseInputScript(std::string_view text, InputScript& out, ScriptError& error);

/// The text of one event, as ParseInputScript reads it back (recordings write these).
std::string FormatScriptEvent(const ScriptEvent& e);

/// The time step of a scripted frame without a `dt` line (the headless host's).
inline constexpr float kScriptFrameDelta = 1.0f / 60.0f;

/// Feeds a script's events to platform::Input at their frames.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
  /// Before frame `frame` runs: queues its events. True when the script quits after it.
  bool BeforeFrame(std::int64_t frame);
  /// The time step of the frame BeforeFrame last prepared: its `dt` line, else
  /// kScriptFrameDelta while the script still had events to play. Once the script is played
  /// out, nullopt: the host's clock takes over.
  std::optional<float> frameDelta() const { return delta_; }
  /// After the frame: keys pressed by the script are released (a script key is one tap).
  void AfterFrame();
  /// Events never played (beyond the last frame run).
  std::size_t remaining() const { return script_.events.size() - next_; }

 private:
  InputScript script_;
  std::size_t next_ = 0;
  std::vector<platform::Key> pressed_;
  std::optional<float> delta_;
};

}  // namespace app
