#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using app_test::Lines;
using app_test::Words;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

/// One level line: "level K MAP DINO won|lost CAUSE|stuck|home frames F seconds S".
struct LevelLine {
  int level = 0;
  std::string map, dino, outcome, cause;
  long frames = 0;
  double seconds = 0;
};

::testing::AssertionResult ParseLevelLine(const std::string& line, LevelLine& out) {
  const std::vector<std::string> w = Words(line);
  if (w.size() < 9 || w[0] != "level") return ::testing::AssertionFailure() << "not a level line: " << line;
  out.level = std::stoi(w[1]);
  out.map = w[2];
  out.dino = w[3];
  out.outcome = w[4];
  std::size_t at = 5;
  if (out.outcome == "lost") out.cause = w[at++];
  if (out.outcome != "won" && out.outcome != "lost" && out.outcome != "stuck" && out.outcome != "home")
    return ::testing::AssertionFailure() << "no outcome: " << line;
  if (w.size() != at + 4 || w[at] != "frames" || w[at + 2] != "seconds")
    return ::testing::AssertionFailure() << "no frames and seconds: " << line;
  out.frames = std::stol(w[at + 1]);
  out.seconds = std::stod(w[at + 3]);
  return ::testing::AssertionSuccess();
}

struct BotRun {
  int status = -1;
  std::vector<LevelLine> levels;
  std::vector<std::string> lines;
  std::string log;
};

BotRun RunBot(const TempDir& data, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--headless", "--quiet",   "--seed",    "7",
                                   "--data-dir", data.path(), "--autoplay"};
  args.insert(args.end(), extra.begin(), extra.end());
  const std::filesystem::path out = data / "bot.txt";
  BotRun run;
  run.status = app_test::RunExecutable(args, out);
  run.lines = Lines(ReadText(out));
  for (const std::string& l : run.lines) {
    LevelLine level;
    EXPECT_TRUE(ParseLevelLine(l, level));
    run.levels.push_back(level);
  }
  run.log = ReadText(data / "strandsaur.log");
  return run;
}

}  // namespace

TEST(AutoplayOptions, ParseAndShowInTheUsage) {
  using app::ParseCommandLine;
  EXPECT_TRUE(ParseCommandLine({"--autoplay"}).options.autoplay);
  EXPECT_FALSE(ParseCommandLine({}).options.autoplay);
  const auto dino = ParseCommandLine({"--autoplay-dino", "Gustwing"});
  EXPECT_TRUE(dino.options.autoplay) << "aiming for a dinosaur is an autoplay";
  EXPECT_EQ(dino.options.autoplayDino.value_or(""), "Gustwing");
  EXPECT_EQ(ParseCommandLine({"--levels", "3"}).options.levels.value_or(0), 3);
  for (const char* bad : {"0", "-2", "three", ""})
    EXPECT_EQ(ParseCommandLine({"--levels", bad}).action, app::ParsedCommandLine::Action::Error) << bad;
  EXPECT_EQ(ParseCommandLine({"--autoplay-dino="}).action, app::ParsedCommandLine::Action::Error);
  for (const char* option : {"--autoplay ", "--autoplay-dino", "--levels"})
    EXPECT_NE(app::UsageText().find(option), std::string::npos) << option;
}

// The word of a loss in a level line: a cause the player was given wins over the piece's name;
// the bounds around a course are "off" it, whichever of them was met.
TEST(AutoplayLevelLine, NamesTheCauseOfALoss) {
  using game::DeathCause;
  const struct {
    DeathCause cause;
    const char* by;
    const char* word;
  } cases[] = {{DeathCause::OffCourse, "Ceiling", "off"},     {DeathCause::OffCourse, "SideLeft", "off"},
               {DeathCause::FellOff, "DeadlyVolume", "fall"}, {DeathCause::Burnt, "FlameZone", "flame"},
               {DeathCause::HitObstacle, "Curtain", "roof"},  {DeathCause::HitObstacle, "Weight", "swing"},
               {DeathCause::HitObstacle, "Crate", "Crate"},   {DeathCause::None, "", ""}};
  for (const auto& c : cases) EXPECT_EQ(app::CauseName(c.cause, c.by), c.word) << c.by;
}

// Three levels from a fresh save: one line each, numbered in order, the first level (open ground,
// which a walker wins) won; each line's dinosaur is the one the log shows summoned, each won level a
// win in the log, and the game seconds no more than the frames' 1/60 s each.
TEST(Autoplay, PlaysThreeLevelsAndPrintsALineForEach) {
  TempDir data;
  const BotRun run = RunBot(data, {"--levels", "3"});
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_EQ(run.levels.size(), 3u) << run.log;
  EXPECT_EQ(run.levels[0].map, "Map0");
  EXPECT_EQ(run.levels[0].outcome, "won") << run.lines[0];
  std::vector<std::string> expected;
  int wins = 0;
  for (std::size_t i = 0; i < run.levels.size(); ++i) {
    const LevelLine& l = run.levels[i];
    EXPECT_EQ(l.level, static_cast<int>(i) + 1);
    EXPECT_NE(l.outcome, "stuck") << run.lines[i];
    EXPECT_GT(l.frames, 60) << run.lines[i];
    // Game time runs at most at the frames' pace (the summon's slow motion holds it back).
    EXPECT_GT(l.seconds, 1.0) << run.lines[i];
    EXPECT_LE(l.seconds, static_cast<double>(l.frames) / 60.0 + 0.1) << run.lines[i];
    expected.push_back("[Game] level " + l.map + " loaded");
    expected.push_back("-> " + l.dino + " #");
    expected.push_back(l.outcome == "won" ? "[Game] state Win" : "[Game] state Lose");
    wins += l.outcome == "won";
  }
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, expected));
  // Each win moves the save on a level: the next line is the next map.
  for (std::size_t i = 1; i < run.levels.size(); ++i) {
    const int before = std::stoi(run.levels[i - 1].map.substr(3));
    const int now = std::stoi(run.levels[i].map.substr(3));
    EXPECT_EQ(now, run.levels[i - 1].outcome == "won" ? before + 1 : before) << run.lines[i];
  }
  EXPECT_GE(wins, 2);
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, {"quitting after"}));
}

// The bot's races keep no ghost unless asked: with --ghosts the level it won has one, and the
// race is the same either way.
TEST(Autoplay, KeepsGhostsOnlyWhenAsked) {
  TempDir plain, ghosts;
  const BotRun without = RunBot(plain, {"--levels", "1"});
  const BotRun with = RunBot(ghosts, {"--levels", "1", "--ghosts"});
  ASSERT_EQ(without.status, 0) << without.log;
  ASSERT_EQ(with.status, 0) << with.log;
  ASSERT_EQ(with.levels.size(), 1u);
  EXPECT_EQ(with.levels[0].outcome, "won") << with.lines[0];
  EXPECT_FALSE(std::filesystem::exists(plain / "ghost-level1.ghost"));
  EXPECT_TRUE(std::filesystem::exists(ghosts / "ghost-level1.ghost"));
  EXPECT_EQ(with.lines, without.lines);
}

// With the local advert network on, a headless run meets the card a player meets: the bot waits
// out each countdown and closes the card, and every level ends in a win or a loss. Presses that
// went through while an advert ran used to send a level in progress home when it closed.
TEST(Autoplay, GetsPastTheLocalAdvertCardsAndNoLevelIsSentHome) {
  TempDir data;
  const BotRun run = RunBot(data, {"--local-adverts", "--seed", "11", "--levels", "36"});
  EXPECT_EQ(run.status, 0) << run.log;
  ASSERT_EQ(run.levels.size(), 36u) << run.log;
  for (std::size_t i = 0; i < run.levels.size(); ++i)
    EXPECT_TRUE(run.levels[i].outcome == "won" || run.levels[i].outcome == "lost") << run.lines[i];
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, {"[Attribution] 10_interstitials_watched"}))
      << "the adverts came on screen";
}

// Aimed at one roster entry, the bot paints towards it: the flyer is summoned on open ground too.
TEST(Autoplay, AimsForTheNamedDinosaur) {
  TempDir data;
  const BotRun run = RunBot(data, {"--autoplay-dino", "Gustwing", "--levels", "1"});
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_EQ(run.levels.size(), 1u) << run.log;
  EXPECT_EQ(run.levels[0].dino, "Gustwing") << run.lines[0];
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, {"-> Gustwing #"}));
}

// A dinosaur that cannot move never ends its level: after 5 minutes of game time the level is
// printed as stuck, the bot goes back home and plays on, and the run exits with status 1.
TEST(Autoplay, ReportsAStuckLevelMovesOnAndFailsTheRun) {
  TempDir data;
  const std::filesystem::path content = data / "content";
  std::filesystem::copy(STRANDSAUR_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  const std::filesystem::path dino = content / "Resources/Dinos/Sicklefoot.json";
  std::string text = ReadText(dino.string());
  const std::string field = "\"dino_Speed\":";
  const std::size_t at = text.find(field);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = text.find_first_of(",}", at);
  text.replace(at, end - at, field + " 0");
  testing_support::WriteText(dino.string(), text);

  const BotRun run =
      RunBot(data, {"--content", content.string(), "--autoplay-dino", "Sicklefoot", "--levels", "2"});
  EXPECT_EQ(run.status, 1) << run.log;
  ASSERT_EQ(run.levels.size(), 2u) << run.log;
  for (const LevelLine& l : run.levels) {
    EXPECT_EQ(l.outcome, "stuck");
    EXPECT_EQ(l.dino, "Sicklefoot");
    EXPECT_EQ(l.map, "Map0");
    EXPECT_GE(l.frames, 300 * 60);
  }
  EXPECT_TRUE(app_test::LogHasInOrder(run.log,
                                      {"[Game] state Playing", "[Game] state Home", "[Game] state Playing"}));
}

namespace {

/// A copy of the shipped content in `dir` whose build configures the local advert network and
/// keeps the stamina and force colours locked behind their rewarded adverts.
std::filesystem::path ContentWithAdverts(const TempDir& dir) {
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(STRANDSAUR_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
  const std::filesystem::path config = content / "Resources/Config/KVConfig.json";
  std::string text = ReadText(config.string());
  for (const auto& [field, value] : {std::pair<std::string, std::string>{"sdkKey", "local-key"},
                                     {"interstitialUnitId", "interstitial"},
                                     {"rewardedUnitId", "rewarded"}}) {
    const std::string empty = "\"" + field + "\": \"\"";
    const std::size_t at = text.find(empty);
    EXPECT_NE(at, std::string::npos) << field;
    if (at != std::string::npos) text.replace(at, empty.size(), "\"" + field + "\": \"" + value + "\"");
  }
  testing_support::WriteText(config.string(), text);
  const std::filesystem::path scene = content / "scenes/Main.json";
  text = ReadText(scene.string());
  for (const char* index : {"\"index\": 3,", "\"index\": 4,"}) {
    const std::size_t element = text.find(index);
    const std::size_t base =
        element == std::string::npos ? element : text.find("\"baseSkill\": true", element);
    EXPECT_NE(base, std::string::npos) << index;
    if (base != std::string::npos) text.replace(base, 17, "\"baseSkill\": false");
  }
  testing_support::WriteText(scene.string(), text);
  return content;
}

}  // namespace

// With adverts configured and the stamina and force colours locked, the first water and walls
// levels need them: the bot presses the colour's advert and waits for its reward, however long
// the advert takes to come and to run, then summons the swimmer and the breaker the levels ask
// for, and wins both on the first attempt.
TEST(Autoplay, WaitsForTheRewardItAskedFor) {
  TempDir data;
  const std::filesystem::path content = ContentWithAdverts(data);
  const BotRun run = RunBot(data, {"--content", content.string(), "--levels", "7"});
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_EQ(run.levels.size(), 7u) << run.log;
  for (const LevelLine& l : run.levels) EXPECT_EQ(l.outcome, "won") << l.map << " " << l.dino;
  EXPECT_EQ(run.levels[5].map, "Map5");
  EXPECT_EQ(run.levels[5].dino, "Wavefin") << "the swimmer behind the stamina colour";
  EXPECT_EQ(run.levels[6].map, "Map6");
  EXPECT_EQ(run.levels[6].dino, "Domeknock") << "the breaker behind the force colour";
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, {"[Game] level Map5 loaded", "-> Wavefin #"}));
}

// The bot's decisions follow game time, not frames: in a window drawing eight frames a second
// (every frame 0.125 s of game time) it wins every level of the catalogue on its first attempt,
// as it does at 60 frames a second, and each level takes it about as long in game time (its
// taps and strokes still last whole frames, a little longer at this pace).
TEST(Autoplay, PlaysASlowWindowAsAFastOne) {
  TempDir fastData, slowData;
  std::string script = "# eight frames a second\n";
  for (int frame = 1; frame <= 8000; ++frame) script += std::to_string(frame) + " dt 0.125\n";
  const std::string scriptPath = slowData / "slow.txt";
  testing_support::WriteText(scriptPath, script);
  const BotRun fast = RunBot(fastData, {"--levels", "20"});
  const BotRun slow = RunBot(slowData, {"--levels", "20", "--input", scriptPath});
  ASSERT_EQ(fast.status, 0) << fast.log;
  ASSERT_EQ(slow.status, 0) << slow.log;
  ASSERT_EQ(fast.levels.size(), 20u) << fast.log;
  ASSERT_EQ(slow.levels.size(), 20u) << slow.log;
  for (std::size_t i = 0; i < slow.levels.size(); ++i) {
    const LevelLine& f = fast.levels[i];
    const LevelLine& l = slow.levels[i];
    EXPECT_EQ(f.map, "Map" + std::to_string(i)) << fast.lines[i];
    EXPECT_EQ(l.map, "Map" + std::to_string(i)) << "lost the level before: " << slow.lines[i];
    EXPECT_EQ(l.outcome, "won") << slow.lines[i];
    EXPECT_NEAR(l.seconds, static_cast<double>(l.frames) * 0.125, 0.2)
        << "every frame 1/8 s: " << slow.lines[i];
    EXPECT_LT(l.seconds, 1.6 * f.seconds + 1.0) << slow.lines[i] << " against " << fast.lines[i];
  }
}
