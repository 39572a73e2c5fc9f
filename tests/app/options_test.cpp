/*
 * Tests the command line at three levels: the parser's result, what the program's entry point
 * prints and returns, and the help texts. ParseCommandLine is called directly to see which action
 * and option values a line gives, while bad lines, help and version go through app::Main, with
 * both output streams or standard output captured. The last test takes the option table as the
 * reference and looks for each entry in the manual page and in the usage text. The tests share no
 * state, so they can run in any order.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/app.h"

using app::ParseCommandLine;
using app::ParsedCommandLine;
using Action = ParsedCommandLine::Action;

// The order of arguments matters in three ways here. A repeated option keeps its last value, so
// "--frames 5 --frames 7" gives 7. Of --help and --version the first one wins. A mistake beats
// both, even when it comes after them, as in "--help --frames x".
TEST(CommandLine, GoodLinesSetTheirOptions) {
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    // Left null where only the action matters, as for errors, help and version.
    std::function<bool(const app::RunOptions&)> check;
  };
  // The seed 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value, so parsing
  // through a signed or narrower type would fail that case. "--frames=0" must give a set value of
  // zero, which differs from the unset one of the empty line.
  const std::vector<Case> cases = {
      {{},
       Action::Run,
       [](const auto& o) { return !o.headless && !o.frames && !o.seed && !o.size && !o.gles; }},
      {{"--headless", "--frames", "600"},
       Action::Run,
       [](const auto& o) { return o.headless && o.frames == 600; }},
      {{"--frames=0"}, Action::Run, [](const auto& o) { return o.frames == 0; }},
      {{"--seed", "18446744073709551615"},
       Action::Run,
       [](const auto& o) { return o.seed == 18446744073709551615ull; }},
      {{"--size", "720x1280"},
       Action::Run,
       [](const auto& o) { return o.size->width == 720 && o.size->height == 1280; }},
      {{"--data-dir", "/d", "--content=/c", "--input", "s.txt", "--screenshot", "p.png"},
       Action::Run,
       [](const auto& o) {
         // This line mixes "--name value" with "--name=value"; an option that was not given stays
         // unset.
         return o.dataDir == "/d" && o.contentDir == "/c" && o.inputFile == "s.txt" &&
                o.screenshot == "p.png" && !o.recordFile;
       }},
      {{"--record", "play.txt", "--input=s.txt"},
       Action::Run,
       [](const auto& o) { return o.recordFile == "play.txt" && o.inputFile == "s.txt"; }},
      {{"--record="}, Action::Error, nullptr},
      {{"--quiet", "--check-content"}, Action::Run, [](const auto& o) { return o.quiet && o.checkContent; }},
      {{"--course", "TestAir", "--race=Skyfin"},
       Action::Run,
       [](const auto& o) { return o.raceCourse == "TestAir" && o.raceDino == "Skyfin"; }},
      {{"--race", ""}, Action::Error, nullptr},
      {{"--gles", "--quiet"}, Action::Run, [](const auto& o) { return o.gles && o.quiet; }},
      {{"--gles=1"}, Action::Error, nullptr},
      {{"--render-scale", "0.5"}, Action::Run, [](const auto& o) { return o.renderScale == 0.5f; }},
      {{"--render-scale=1"}, Action::Run, [](const auto& o) { return o.renderScale == 1.0f; }},
      {{"--render-scale", "0.2"}, Action::Error, nullptr},
      {{"--render-scale", "1.5"}, Action::Error, nullptr},
      {{"--render-scale", "half"}, Action::Error, nullptr},
      {{"--render-scale", "nan"}, Action::Error, nullptr},
      {{"--frames", "5", "--frames", "7"}, Action::Run, [](const auto& o) { return o.frames == 7; }},
      {{"--help"}, Action::Help, nullptr},
      {{"--frames", "x", "--help"}, Action::Error, nullptr},
      {{"--headless", "--version"}, Action::Version, nullptr},
      {{"--version", "--help"}, Action::Version, nullptr},
      {{"--help", "--version"}, Action::Help, nullptr},
      {{"--version", "extra"}, Action::Error, nullptr},
      {{"--help", "--frames", "x"}, Action::Error, nullptr},
  };
  for (const auto& c : cases) {
    std::string line;
    for (auto a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const auto parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.action, c.action) << parsed.error;
    // An empty std::function throws when called, so cases without a check stop at the action.
    if (c.check) {
      EXPECT_TRUE(c.check(parsed.options));
    }
  }
}

// Each line must fail through Main with exit code 2, the message and usage on standard error, and
// nothing on standard output.
TEST(CommandLine, BadLinesPrintTheUsageAndExitTwo) {
  // "--data-dir --quiet" shows that a following option is not taken as the missing value.
  // 99999999999999999999 is above 2^64 - 1, so it must be refused, not wrapped or clamped.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},
      {"-x"},
      {"stray"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "ten"},
      {"--frames", "12abc"},
      {"--frames", "99999999999999999999"},
      {"--seed", "-3"},
      {"--seed", "0x10"},
      {"--size", "1248"},
      {"--size", "0x100"},
      {"--size", "100x"},
      {"--size", "100x-5"},
      {"--size", "20000x100"},
      {"--size", "12.5x100"},
      {"--data-dir"},
      {"--data-dir", ""},
      {"--data-dir", "--quiet"},
      {"--input="},
      {"--headless=yes"},
      {"--content", "/c", "--nope"},
  };
  for (const auto& c : cases) {
    // Main takes char**, as main does, hence the casts. The strings are literals, so Main must not
    // write through these pointers.
    std::vector<char*> argv = {const_cast<char*>("strandsaur")};
    std::string line;
    for (const char* a : c) {
      argv.push_back(const_cast<char*>(a));
      line += std::string(a) + " ";
    }
    SCOPED_TRACE(line);
    // Googletest allows one capture per stream at a time, so both are ended within the same pass,
    // before the next case begins its own.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = app::Main(static_cast<int>(argv.size()), argv.data(), {});
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(err.starts_with("strandsaur: ")) << err;
    EXPECT_NE(err.find("usage: strandsaur"), std::string::npos) << err;
    EXPECT_TRUE(out.empty()) << out;
  }
}

TEST(CommandLine, HelpAndVersionPrintToStandardOutput) {
  std::vector<char*> help = {const_cast<char*>("strandsaur"), const_cast<char*>("--help")};
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::Main(2, help.data(), {}), 0);
  const std::string usage = testing::internal::GetCapturedStdout();
  for (const char* option : {"--headless", "--frames N", "--seed S", "--data-dir DIR", "--content DIR",
                             "--size WxH", "--input FILE", "--record FILE", "--quiet", "--check-content",
                             "--screenshot FILE", "--gles", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;

  std::vector<char*> version = {const_cast<char*>("strandsaur"), const_cast<char*>("--version")};
  testing::internal::CaptureStdout();
  EXPECT_EQ(app::Main(2, version.data(), {}), 0);
  // Compared whole, so any extra line on standard output fails the test.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "strandsaur " + std::string(app::AppVersion()) + "\n");
  EXPECT_EQ(app::AppVersion(), STRANDSAUR_PROJECT_VERSION) << "the CMake project version";
}

// The manual page and --help come from one table: every option, its value and its text in both.
TEST(CommandLine, ManualPageListsEveryOptionOfTheHelp) {
  const std::string page = app::ManPageText();
  const std::string usage = app::UsageText();
  // roff prints "\-" as the '-' that --help shows.
  auto roff = [](std::string_view text) {
    // "--data-dir" becomes "\-\-data\-dir"; other characters pass unchanged.
    std::string out;
    for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
  };
  const auto table = app::OptionHelpTable();
  // With an empty table the loop below would check nothing and pass.
  ASSERT_GT(table.size(), 2u);
  for (const app::OptionHelp& option : table) {
    SCOPED_TRACE(std::string(option.name));
    // For an option "--frames" with the value name "N" this gives ".B \-\-frames \fIN\fR", the
    // value in italics. The search then wants the tag request, this line and the help text
    // directly after one another, so a text under the wrong option fails.
    std::string head = ".B " + roff(option.name);
    if (!option.valueName.empty()) head += " \\fI" + roff(option.valueName) + "\\fR";
    EXPECT_NE(page.find(".TP\n" + head + "\n" + roff(option.help) + "\n"), std::string::npos);
    EXPECT_NE(usage.find(std::string(option.help)), std::string::npos);
  }
  EXPECT_NE(page.find("\"strandsaur " + std::string(app::AppVersion()) + "\""), std::string::npos)
      << "the page's header names this version";
  // A help text starting with '.' would be read as a request and lost: only the page's own
  // requests may start a line.
  const std::vector<std::string> requests = {".TH ", ".SH ", ".TP", ".B ", ".BR ", ".I ", ".PP"};
  std::size_t start = 0;
  while (start < page.size()) {
    // On a last line without a newline, end is npos and substr cuts the huge length down to what
    // is left.
    const std::size_t end = page.find('\n', start);
    const std::string line = page.substr(start, end - start);
    if (line.starts_with(".")) {
      EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const std::string& r) {
        return line.starts_with(r);
      })) << line;
    }
    // Needed before the step below: npos + 1 wraps to 0 and would start the page over for ever.
    if (end == std::string::npos) break;
    start = end + 1;
  }
}
