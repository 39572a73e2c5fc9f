#pragma once
// The command line of the strandsaur executable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScreenSize {
  int width = 1248;
  int height = 2688;
};

struct RunOptions {
  bool headless = false;
  std::optional<std::int64_t> frames;  // run this many frames, then quit
  std::optional<std::uint64_t> seed;   // else from the clock
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;
  std::optional<ScreenSize> size;  // headless default 1248x2688
  std::optional<std::string> inputFile;
  std::optional<std::string> recordFile;  // write the play's input script here
  std::optional<std::string> screenshot;
  bool quiet = false;
  bool checkContent = false;
  // Development start: race the roster entry `raceDino` on the level template `raceCourse`.
  std::optional<std::string> raceCourse;
  std::optional<std::string> raceDino;
  bool roster = false;  // print the rule and the roster, exit
  bool gles = false;    // draw with OpenGL ES 3.0 (as phones do) instead of OpenGL 3.3 core
  bool stats = false;   // a line a second of what the frames cost (windowed)
  // The 3D scene's share of each side of the screen (0.25 to 1); unset, chosen from the density.
  std::optional<float> renderScale;
  // Development: the local advert network on, with its card and timing in headless runs too.
  bool localAdverts = false;
  // The bot: plays through the input queue, aiming for `autoplayDino` when set, for `levels` levels.
  bool autoplay = false;
  std::optional<std::string> autoplayDino;
  std::optional<std::int64_t> levels;
  // The bot's races keep no ghost and race beside none, unless asked.
  bool ghosts = false;
  /// The balance table: every level raced by every summonable dinosaur, written here (and a heat
  /// map beside it).
  std::optional<std::string> balance;
  // The soak: the bot plays while memory and object counts are watched; the last level is
  // compared with level `soakBaseline`.
  bool soak = false;
  std::optional<std::int64_t> soakBaseline;
  // Random pointer and key events, this many, in bursts on every screen between the bot's moves.
  std::optional<std::int64_t> randomInput;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  RunOptions options;
  std::string error;  // for Error: what was wrong, one line
};

/// `args` without the program name. Accepts `--name value` and `--name=value`; the last of a
/// repeated option wins.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args);

/// The usage text printed by --help and after a command-line error.
std::string UsageText();

/// One option as --help describes it; `valueName` is empty for a switch.
struct OptionHelp {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
};

/// Every option in --help's order, --version and --help last: the usage text and the manual
/// page are both written from it.
std::vector<OptionHelp> OptionHelpTable();

/// The manual page (roff, section 6) of this version.
std::string ManPageText();

/// The application version, from the CMake project version.
std::string_view AppVersion();

}  // namespace app
