/*
 * Reads the command line into RunOptions and makes the help text from the same table.
 * ParseCommandLine finds an argument's row, settles its value, and calls the row's `apply`, which
 * stores the value or returns what is wrong with it. The first mistake ends the reading; when an
 * option is repeated, its last value stands. `--help` and `--version` choose an action rather than
 * set an option, so they are handled outside the table and added to the help by OptionHelpTable.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "platform/core/charconv.h"

namespace app {
namespace {

// Takes a text only when all of it is one number that fits T: "12x", an empty text and an overflow
// all give nullopt.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  // Refusing signs here keeps every result at 0 or above, even for a signed T, so callers need
  // only check for zero and an upper limit.
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  const auto r = platform::FromChars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// The error text of `--size` states this limit in words; change both together.
constexpr int kMaxScreenSide = 16384;

std::optional<ScreenSize> ParseSize(std::string_view text) {
  // Splits at the first 'x'. "1248x2688" gives 1248 and 2688; "10x20x30" fails because "20x30" is
  // not a whole number, and "x100" because its width is empty.
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = ParseWhole<int>(text.substr(0, x));
  const auto h = ParseWhole<int>(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) return std::nullopt;
  return ScreenSize{*w, *h};
}

/// Returns an error text, or nothing when the value was taken.
using Apply = std::function<std::optional<std::string>(RunOptions&, std::string_view value)>;

// One row of the table. Whether `valueName` is empty decides if the parser looks for a value at
// all, and a switch's `apply` gets an empty one. An error text from `apply` is printed after the
// option and its value, so it begins with a verb, as in "needs a number".
struct OptionDef {
  std::string_view name;
  std::string_view valueName;  // empty for a switch
  std::string_view help;
  Apply apply;
};

// An empty value arrives from `--data-dir=` or an empty quoted argument. Whether the path exists
// is not looked at here.
std::optional<std::string> NeedPath(std::optional<std::string>& field, std::string_view value) {
  if (value.empty()) return std::string("needs a non-empty path");
  field = std::string(value);
  return std::nullopt;
}

/// A switch: sets `field` and takes no value.
Apply Switch(bool RunOptions::*field) {
  // `field` is captured by value because the function is stored in the table and outlives this
  // call.
  return [field](RunOptions& o, std::string_view) {
    o.*field = true;
    return std::optional<std::string>();
  };
}

// One line per option: adding an option is adding a line here and a field to RunOptions.
const std::vector<OptionDef>& OptionTable() {
  // Built once, at the first call, and never changed, so the pointer to a row that
  // ParseCommandLine holds stays valid.
  static const std::vector<OptionDef> table = {
      {"--headless", "", "run without a window: fixed 1/60 s frames, no picture",
       Switch(&RunOptions::headless)},
      {"--frames", "N", "run N frames, then quit",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         // Stored before it is checked: a bad number leaves the field empty, and the error
         // returned ends the parse. Zero frames is accepted.
         o.frames = ParseWhole<std::int64_t>(v);
         if (!o.frames) return "needs a whole number of frames (0 or more)";
         return std::nullopt;
       }},
      {"--seed", "S", "seed of the random generator (default: from the clock)",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         // Read as unsigned 64-bit so that the whole range in the message fits; one more than its
         // upper end overflows and is refused.
         o.seed = ParseWhole<std::uint64_t>(v);
         if (!o.seed) return "needs a whole number from 0 to 18446744073709551615";
         return std::nullopt;
       }},
      {"--data-dir", "DIR", "keep prefs.json and strandsaur.log in DIR",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.dataDir, v); }},
      {"--content", "DIR", "read scenes and resources from DIR",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.contentDir, v); }},
      {"--size", "WxH", "screen size in pixels (headless default 1248x2688)",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         o.size = ParseSize(v);
         if (!o.size) return "needs WIDTHxHEIGHT in pixels, each 1 to 16384, as in 1248x2688";
         return std::nullopt;
       }},
      {"--input", "FILE", "replay the input script FILE (see README.md)",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.inputFile, v); }},
      {"--record", "FILE", "write the play's input as an input script to FILE (replay with --input)",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.recordFile, v); }},
      {"--quiet", "", "write the log to its file only, not to standard error", Switch(&RunOptions::quiet)},
      {"--check-content", "", "load every scene, prefab and resource, report every error, exit",
       Switch(&RunOptions::checkContent)},
      {"--roster", "", "print how the colours choose the dinosaur, then the roster, exit",
       Switch(&RunOptions::roster)},
      {"--screenshot", "FILE", "write the last frame's picture to FILE (PNG)",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.screenshot, v); }},
      {"--gles", "", "draw with OpenGL ES 3.0, as on a phone (also STRANDSAUR_GLES=1)",
       Switch(&RunOptions::gles)},
      {"--render-scale", "S",
       "draw the 3D scene at S (0.25 to 1) of the screen's pixels a side, the interface at full size",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         float scale = 0;
         const auto [end, error] = platform::FromChars(v.data(), v.data() + v.size(), scale);
         // Written as a negated range so that NaN, which fails every comparison, is refused as
         // well.
         if (error != std::errc() || end != v.data() + v.size() || !(scale >= 0.25f && scale <= 1))
           return "needs a number from 0.25 to 1";
         o.renderScale = scale;
         return std::nullopt;
       }},
      {"--stats", "", "log a line a second: frame time, draw calls, triangles, texture and target memory",
       Switch(&RunOptions::stats)},
      {"--local-adverts", "", "development: the local advert network on, its card in headless runs too",
       Switch(&RunOptions::localAdverts)},
      {"--course", "NAME", "development: play the level template Maps/NAME (as TestWalls)",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         // Only an empty name is refused here. The unknownName hook in main.cpp compares it with
         // the level templates, once the content folder is known.
         if (v.empty()) return "needs a level template name";
         o.raceCourse = std::string(v);
         return std::nullopt;
       }},
      {"--race", "DINO", "development: race the roster entry DINO at once, without the menus",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         if (v.empty()) return "needs a roster entry name";
         o.raceDino = std::string(v);
         return std::nullopt;
       }},
      {"--autoplay", "", "let the bot play: one line a level on standard output",
       Switch(&RunOptions::autoplay)},
      {"--autoplay-dino", "NAME", "the bot paints towards the roster entry NAME on every level",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         if (v.empty()) return "needs a roster entry name";
         // Naming the bot's dinosaur also switches the bot on, so `--autoplay` need not be given
         // as well.
         o.autoplay = true;
         o.autoplayDino = std::string(v);
         return std::nullopt;
       }},
      {"--ghosts", "", "the bot records its races and races beside the ghosts of its best runs",
       Switch(&RunOptions::ghosts)},
      {"--levels", "N", "the bot stops after N levels",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         o.levels = ParseWhole<std::int64_t>(v);
         // Zero is refused here, unlike in `--frames`; leaving the option out is how to play
         // without a limit, since main.cpp then passes 0.
         if (!o.levels || *o.levels < 1) return "needs a whole number of levels (1 or more)";
         return std::nullopt;
       }},
      {"--balance", "FILE.tsv",
       "race every level with every summonable dinosaur (the bot, headless, one attempt each); "
       "write the table to FILE.tsv and its heat map to FILE.png, exit",
       [](RunOptions& o, std::string_view v) { return NeedPath(o.balance, v); }},
      {"--soak", "",
       "the bot plays (--levels N) while a line a level gives memory and objects; fails on growth",
       [](RunOptions& o, std::string_view) {
         // The soak is driven by the bot, so both switches are set.
         o.autoplay = true;
         o.soak = true;
         return std::optional<std::string>();
       }},
      {"--soak-baseline", "N", "the soak compares the last level's memory with level N's (default 50)",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         o.soakBaseline = ParseWhole<std::int64_t>(v);
         if (!o.soakBaseline || *o.soakBaseline < 1) return "needs a whole number of levels (1 or more)";
         // A baseline has meaning only in a soak, so giving one starts the soak and the bot too.
         o.autoplay = true;
         o.soak = true;
         return std::nullopt;
       }},
      {"--random-input", "N", "N random pointer and key events on every screen, the bot moving between",
       [](RunOptions& o, std::string_view v) -> std::optional<std::string> {
         o.randomInput = ParseWhole<std::int64_t>(v);
         if (!o.randomInput || *o.randomInput < 1) return "needs a whole number of events (1 or more)";
         o.autoplay = true;
         return std::nullopt;
       }},
  };
  return table;
}

}  // namespace

// Expects the arguments without the program's name, which would be refused as an unexpected
// argument. On an error the options read before it stay in the result, but the action is Error,
// even after a `--help`.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  ParsedCommandLine out;
  auto fail = [&](std::string message) {
    out.action = ParsedCommandLine::Action::Error;
    out.error = std::move(message);
    return out;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The first of --help and --version is what the line asks for, but the rest of the line
    // must still read: "--version extra" is a mistake, not a version request.
    if (arg == "--help" || arg == "-h") {
      // Only the initial Run is replaced, so `--version --help` asks for the version.
      if (out.action == ParsedCommandLine::Action::Run) out.action = ParsedCommandLine::Action::Help;
      continue;
    }
    if (arg == "--version") {
      if (out.action == ParsedCommandLine::Action::Run) out.action = ParsedCommandLine::Action::Version;
      continue;
    }
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=' only, so a value may contain more: `--data-dir=/a=b` gives "/a=b".
    // `--seed=` gives an empty inline value, which is not the same as none and does not make the
    // parser take the next argument.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const OptionDef* option = nullptr;
    // Names must match in full; shortened ones are unknown options.
    for (const auto& s : OptionTable())
      if (s.name == arg) option = &s;
    if (!option) {
      if (!arg.starts_with("-")) return fail("unexpected argument '" + std::string(args[i]) + "'");
      return fail("unknown option '" + std::string(arg) + "'");
    }
    std::string_view value;
    if (option->valueName.empty()) {
      // Refuses `--quiet=0`, which would otherwise switch quiet on.
      if (inlineValue) return fail(std::string(arg) + " takes no value");
    } else if (inlineValue) {
      // The inline form skips the check below, so it is the way to pass a value that itself begins
      // with "--".
      value = *inlineValue;
    } else {
      // "--data-dir --quiet" is a forgotten value, not a folder named --quiet.
      if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
        return fail(std::string(arg) + " needs a value " + std::string(option->valueName));
      // Steps past the value so the loop does not read it as an option. One with a single dash
      // gets this far: `--levels -5` is refused by the row's own check.
      value = args[++i];
    }
    if (auto error = option->apply(out.options, value))
      return fail(std::string(arg) + " '" + std::string(value) + "': " + *error);
  }
  return out;
}

std::vector<OptionHelp> OptionHelpTable() {
  std::vector<OptionHelp> table;
  for (const auto& s : OptionTable()) table.push_back({s.name, s.valueName, s.help});
  // Added by hand because these two have no row in OptionTable.
  table.push_back({"--version", "", "print the version and exit"});
  table.push_back({"--help", "", "print this text and exit"});
  return table;
}

std::string UsageText() {
  const std::vector<OptionHelp> table = OptionHelpTable();
  std::string text = "usage: strandsaur";
  for (const auto& s : table) {
    text += " [" + std::string(s.name);
    if (!s.valueName.empty()) text += " " + std::string(s.valueName);
    text += "]";
  }
  text += "\n\noptions:\n";
  for (const auto& s : table) {
    std::string head = std::string(s.name) + (s.valueName.empty() ? "" : " " + std::string(s.valueName));
    // Pads to 22 characters so the help lines up, but leaves at least two spaces. `--frames N` is
    // 10 long and grows to 22; a head of 25 would become 27 and push its help to the right.
    head.resize(std::max<std::size_t>(head.size() + 2, 22), ' ');
    text += "  " + head + std::string(s.help) + "\n";
  }
  return text;
}

std::string_view AppVersion() {
  return STRANDSAUR_VERSION;
}

}  // namespace app
