// The long runs: the soak's judgement and its run, the random-input run and the save check it
// ends with, and the bot playing every shipped level once.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/random_input.h"
#include "app/soak.h"
#include "platform/host/preference_store.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using app::JudgeSoak;
using app::SoakOptions;
using app::SoakSample;
using app_test::Lines;
using app_test::Words;
using platform::PreferenceStore;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

bool WholeNumber(const std::string& w) {
  return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
}

/// Matches `line` word by word against `pattern`: "#" takes a whole number, "*" any word, "Map#"
/// a level's name; every other word must stand there as it is. The taken words go to `got`.
::testing::AssertionResult Matches(const std::string& line, const std::string& pattern,
                                   std::vector<std::string>& got) {
  const std::vector<std::string> words = Words(line), want = Words(pattern);
  got.clear();
  if (words.size() != want.size())
    return ::testing::AssertionFailure() << "not " << want.size() << " words: " << line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool ok = want[i] == "#"      ? WholeNumber(w)
                    : want[i] == "*"    ? true
                    : want[i] == "Map#" ? w.rfind("Map", 0) == 0 && WholeNumber(w.substr(3))
                                        : w == want[i];
    if (!ok)
      return ::testing::AssertionFailure() << "word " << i + 1 << " is not " << want[i] << ": " << line;
    if (want[i] == "#" || want[i] == "*" || want[i] == "Map#") got.push_back(w);
  }
  return ::testing::AssertionSuccess();
}

/// `levels` samples of one map, memory and kept objects steady at the given figures.
std::vector<SoakSample> Steady(int levels, std::int64_t residentKb, std::int64_t heapKb, std::size_t kept) {
  std::vector<SoakSample> out;
  for (int level = 1; level <= levels; ++level) {
    SoakSample s;
    s.level = level;
    s.map = "Map" + std::to_string(level % 4);
    s.residentKb = residentKb;
    s.heapKb = heapKb;
    s.objects = kept + 200 + static_cast<std::size_t>(level % 4) * 30;  // each map's own differ
    s.kept = kept;
    out.push_back(s);
  }
  return out;
}

}  // namespace

TEST(SoakOptions, ParseAndShowInTheUsage) {
  using app::ParseCommandLine;
  const auto soak = ParseCommandLine({"--soak", "--levels", "30", "--soak-baseline", "10"});
  ASSERT_EQ(soak.action, app::ParsedCommandLine::Action::Run);
  EXPECT_TRUE(soak.options.soak);
  EXPECT_TRUE(soak.options.autoplay) << "the soak is the bot playing";
  EXPECT_EQ(soak.options.soakBaseline.value_or(0), 10);
  const auto random = ParseCommandLine({"--random-input", "1500"});
  EXPECT_EQ(random.options.randomInput.value_or(0), 1500);
  EXPECT_TRUE(random.options.autoplay) << "the bot moves the game between the bursts";
  for (const char* bad : {"0", "-3", "many", ""}) {
    EXPECT_EQ(ParseCommandLine({"--random-input", bad}).action, app::ParsedCommandLine::Action::Error) << bad;
    EXPECT_EQ(ParseCommandLine({"--soak-baseline", bad}).action, app::ParsedCommandLine::Action::Error)
        << bad;
  }
  for (const char* option : {"--soak ", "--soak-baseline", "--random-input"})
    EXPECT_NE(app::UsageText().find(option), std::string::npos) << option;
}

TEST(JudgeSoak, MemoryAndKeptObjectsAgainstTheBaseline) {
  SoakOptions rss;
  rss.baselineLevel = 10;
  rss.compareHeap = false;
  SoakOptions heap = rss;
  heap.compareHeap = true;
  struct Case {
    const char* name;
    SoakOptions options;
    std::vector<SoakSample> samples;
    bool ok;
    const char* says;
  };
  std::vector<Case> cases;
  cases.push_back({"steady", rss, Steady(30, 30000, 15000, 157), true, "rss_kb 30000 after level 30, 30000"});
  {
    auto s = Steady(30, 30000, 15000, 157);
    s.back().residentKb = 31470;  // +4.9%
    cases.push_back({"within 5%", rss, s, true, "(+4.9%)"});
    s.back().residentKb = 31530;  // +5.1%
    cases.push_back({"past 5%", rss, s, false, "(+5.1%, more than 5.0%)"});
    cases.push_back(
        {"the heap is what a sanitized build compares", heap, s, true, "heap_kb 15000 after level 30"});
  }
  {
    auto s = Steady(30, 30000, 15000, 157);
    s.back().heapKb = 16000;
    cases.push_back({"a heap grown in a sanitized build", heap, s, false, "heap_kb 16000 after level 30"});
  }
  {
    // Growth only before the baseline (the level templates loading as they are first played).
    auto s = Steady(30, 30000, 15000, 157);
    for (int i = 0; i < 9; ++i) {
      s[static_cast<std::size_t>(i)].residentKb = 20000 + i * 1000;
      s[static_cast<std::size_t>(i)].kept = 150 + static_cast<std::size_t>(i) % 5;
    }
    cases.push_back({"growth before the baseline", rss, s, true, "kept objects steady at 157"});
  }
  {
    auto s = Steady(30, 30000, 15000, 157);
    s[19].kept = 158;
    cases.push_back(
        {"one object kept more", rss, s, false, "kept objects grew: 157 after level 10, 158 after level 20"});
  }
  cases.push_back({"no level past the baseline", rss, Steady(10, 30000, 15000, 157), false, "needs more"});
  cases.push_back({"no level at all", rss, {}, false, "0 levels played"});
  cases.push_back({"memory that cannot be read", rss, Steady(30, -1, -1, 157), false, "cannot be read"});
  for (const Case& c : cases) {
    const app::SoakVerdict v = JudgeSoak(c.samples, c.options);
    EXPECT_EQ(v.ok, c.ok) << c.name << ": " << v.line;
    EXPECT_NE(v.line.find(c.says), std::string::npos) << c.name << ": " << v.line;
    EXPECT_EQ(v.line.rfind(c.ok ? "soak ok: " : "soak FAILED: ", 0), 0u) << c.name << ": " << v.line;
  }
}

TEST(SaveProblems, EveryKnownKeyWithinItsRange) {
  const PreferenceStore::Entries good = {
      {"LEVEL1", std::int32_t{5}},          {"LEVEL_PLAYED1", std::int32_t{9}},
      {"SOUNDEFFECT1", std::int32_t{0}},    {"SOUNDMUSIC1", std::int32_t{1}},
      {"VIBRATION1", std::int32_t{1}},      {"REDUCEMOTION1", std::int32_t{0}},
      {"LANGUAGE1", std::string("FR")},     {"SKILL_FORCE1", std::int32_t{1}},
      {"RATEPOPUP_PLAY_SECONDS", 12.5f},    {"INTERSTITIALS_NB1", std::int32_t{3}},
      {"KV_PLAYER_SAMPLE", std::string("")}};
  const std::vector<std::string> languages = {"EN", "FR"};
  EXPECT_TRUE(app::SaveProblems(good, languages).empty());
  EXPECT_TRUE(app::SaveProblems({}, languages).empty()) << "a fresh save holds nothing to judge";

  struct Case {
    const char* key;
    PreferenceStore::Value value;
    const char* says;
  };
  const Case cases[] = {
      {"SOUNDEFFECT1", std::int32_t{2}, "SOUNDEFFECT1 is 2, above 1"},
      {"REDUCEMOTION1", std::int32_t{-1}, "REDUCEMOTION1 is -1, below 0"},
      {"VIBRATION1", std::string("1"), "VIBRATION1 is \"1\", not a whole number"},
      {"LEVEL1", std::int32_t{0}, "LEVEL1 is 0, below 1"},
      {"LEVEL1", std::int32_t{11}, "LEVEL1 is 11, above 10"},
      {"SKILL_FORCE1", std::int32_t{3}, "SKILL_FORCE1 is 3, above 1"},
      {"INTERSTITIALS_NB1", std::int32_t{-4}, "INTERSTITIALS_NB1 is -4, below 0"},
      {"LANGUAGE1", std::string("XX"), "LANGUAGE1 is \"XX\", not a language of the game"},
      {"LANGUAGE1", std::int32_t{1}, "LANGUAGE1 is 1, not a language"},
      {"RATEPOPUP_PLAY_SECONDS", -1.0f, "not a time played"},
      {"RATEPOPUP_PLAY_SECONDS", std::numeric_limits<float>::quiet_NaN(), "not a time played"},
      {"RATEPOPUP_PLAY_SECONDS", std::int32_t{3}, "not a number of seconds"},
  };
  for (const Case& c : cases) {
    PreferenceStore::Entries entries = good;
    entries[c.key] = c.value;
    const std::vector<std::string> problems = app::SaveProblems(entries, languages);
    ASSERT_EQ(problems.size(), 1u) << c.says;
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].rfind(c.key, 0), 0u) << "the line starts with the key: " << problems[0];
  }
  // Without the shipped list any two capitals pass, anything else does not.
  EXPECT_TRUE(app::SaveProblems({{"LANGUAGE1", std::string("XX")}}, {}).empty());
  EXPECT_EQ(app::SaveProblems({{"LANGUAGE1", std::string("english")}}, {}).size(), 1u);
}

// The collection's keys name entries of the roster, hold 1 (found) and a set of the three skins
// (seen), and no skin is seen on an entry never found; the ghost switch is 0 or 1.
TEST(SaveProblems, TheCollectionsKeysNameRosterEntriesWithinTheirRanges) {
  const PreferenceStore::Entries good = {{"FOUND_Chomper1", std::int32_t{1}},
                                         {"SKINS_Chomper1", std::int32_t{5}},
                                         {"SKINS_Plodder1", std::int32_t{0}},
                                         {"GHOSTS1", std::int32_t{0}}};
  const std::vector<std::string> roster = {"Chomper", "Plodder"};
  EXPECT_TRUE(app::SaveProblems(good, {}, roster).empty());
  struct Case {
    const char* key;
    PreferenceStore::Value value;
    const char* says;
  };
  const Case cases[] = {
      {"FOUND_Chomper1", std::int32_t{2}, "FOUND_Chomper1 is 2, above 1"},
      {"FOUND_Chomper1", std::int32_t{0}, "FOUND_Chomper1 is 0, below 1"},
      {"SKINS_Chomper1", std::int32_t{8}, "SKINS_Chomper1 is 8, above 7"},
      {"SKINS_Chomper1", std::string("A"), "SKINS_Chomper1 is \"A\", not a whole number"},
      {"SKINS_Plodder1", std::int32_t{1}, "SKINS_Plodder1 holds skins seen on an entry never found"},
      {"FOUND_Nessie1", std::int32_t{1}, "FOUND_Nessie1 names no entry of the roster"},
      {"SKINS_1", std::int32_t{1}, "SKINS_1 names no entry of the roster"},
      {"GHOSTS1", std::int32_t{3}, "GHOSTS1 is 3, above 1"},
  };
  for (const Case& c : cases) {
    PreferenceStore::Entries entries = good;
    entries[c.key] = c.value;
    const std::vector<std::string> problems = app::SaveProblems(entries, {}, roster);
    ASSERT_EQ(problems.size(), 1u) << c.says;
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
  }
}

namespace {

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;
  std::string log;
};

GameRun RunGame(const TempDir& data, std::vector<std::string> extra) {
  std::vector<std::string> args = {"--headless", "--quiet", "--seed", "7", "--data-dir", data.path()};
  args.insert(args.end(), extra.begin(), extra.end());
  const std::string out = data / "out.txt";
  GameRun run;
  run.status = app_test::RunExecutable(args, out);
  run.lines = Lines(ReadText(out));
  run.log = ReadText(data / "strandsaur.log");
  return run;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& head) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace

// A short soak from a fresh save: a line a level with its memory and objects, the verdict at the
// end, and no growth of the objects that stay between levels. The baseline comes after every
// shipped level has been played once: each level's course is read from its file the first time
// it is played and kept, which grows the memory until then.
TEST(Soak, ReportsEachLevelAndJudgesTheRun) {
  TempDir data;
  const int levels = 45, baseline = 35;
  const GameRun run = RunGame(
      data, {"--soak", "--levels", std::to_string(levels), "--soak-baseline", std::to_string(baseline)});
  const std::vector<std::string> samples = Starting(run.lines, "soak level ");
  const std::vector<std::string> played = Starting(run.lines, "level ");
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(levels)) << run.log;
  ASSERT_EQ(played.size(), static_cast<std::size_t>(levels)) << run.log;
  std::set<std::string> kept, mapsBeforeBaseline;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The heap figure is there where the allocator tells it.
    std::string line = samples[i];
    if (const auto heap = line.find(" heap_kb "); heap != std::string::npos)
      line.erase(heap, line.find(" objects ") - heap);
    std::vector<std::string> m;
    ASSERT_TRUE(Matches(line, "soak level # Map# rss_kb # objects # kept # live #", m));
    const int level = std::stoi(m[0]);
    EXPECT_EQ(level, static_cast<int>(i) + 1) << samples[i];
    // The sample names the map of the level line just before it.
    EXPECT_EQ(played[i].rfind("level " + m[0] + " " + m[1] + " ", 0), 0u) << played[i] << " / " << samples[i];
    EXPECT_GT(std::stol(m[2]), 1000) << samples[i];
    EXPECT_GT(std::stoul(m[4]), 0u);
    EXPECT_LT(std::stoul(m[4]), std::stoul(m[3])) << "the level's own objects are part of the scene's";
    if (level >= baseline) kept.insert(m[4]);
    if (level < baseline) mapsBeforeBaseline.insert(m[1]);
  }
  ASSERT_EQ(mapsBeforeBaseline.size(), 20u) << "every shipped level is played before the baseline";
  // What a first loss makes and keeps must come before the baseline, whatever the bot would win.
  const auto firstLoss = std::find_if(played.begin(), played.end(), [](const std::string& l) {
    return l.find(" lost ") != std::string::npos;
  });
  ASSERT_NE(firstLoss, played.end());
  EXPECT_LE(firstLoss - played.begin(), 2) << "the soak's bot plays to lose until it has lost once";
  EXPECT_EQ(kept.size(), 1u) << "the objects kept between levels changed after the baseline";
  const std::vector<std::string> verdict = Starting(run.lines, "soak ok: ");
  ASSERT_EQ(verdict.size(), 1u) << run.lines.back();
  EXPECT_NE(verdict[0].find("after level 45"), std::string::npos) << verdict[0];
  EXPECT_EQ(run.status, 0) << run.lines.back();
}

// A soak whose baseline is never passed cannot judge anything, and says so with a failing status.
TEST(Soak, TooShortARunFails) {
  TempDir data;
  const GameRun run = RunGame(data, {"--soak", "--levels", "2", "--soak-baseline", "5"});
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_NE(run.lines.back().find("soak FAILED: 2 levels played"), std::string::npos) << run.lines.back();
}

namespace {

/// The stored preferences after the run, read as the game reads them.
PreferenceStore::ParseResult ReadSave(const TempDir& data) {
  return PreferenceStore::Parse(ReadText(data / "prefs.json"));
}

}  // namespace

// Random events on every screen, the bot moving the game on between the bursts: the run ends with
// every event sent, each screen given its share, and a save that reads back whole.
TEST(RandomInput, EveryScreenGetsItsShareAndTheSaveHolds) {
  TempDir data;
  const GameRun run = RunGame(data, {"--random-input", "1400"});
  const std::vector<std::string> summary = Starting(run.lines, "random input: 1400 events, seed 7:");
  ASSERT_EQ(summary.size(), 1u) << run.log;
  // Shares are 200 each; a burst may play on another screen's share where the bot stalled.
  // Everything after the seed: each screen's name and count, then what was played elsewhere.
  std::vector<std::string> m;
  const std::string counts = summary[0].substr(summary[0].find(':', summary[0].find("seed")) + 1);
  ASSERT_TRUE(Matches(counts.substr(0, counts.find('(')),
                      "home # settings # painting # summon # race # win # lose #", m));
  int total = 0;
  for (const std::string& count : m) {
    EXPECT_GE(std::stoi(count), 100) << summary[0];
    total += std::stoi(count);
  }
  EXPECT_EQ(total, 1400);
  EXPECT_EQ(Starting(run.lines, "random input: save ok").size(), 1u) << run.lines.back();
  EXPECT_TRUE(Starting(run.lines, "random input FAILED").empty()) << run.lines.back();
  EXPECT_EQ(run.status, 0) << run.lines.back();
  EXPECT_TRUE(app_test::LogHasInOrder(run.log, {"[Game] state Win", "[Game] state Lose"}) ||
              app_test::LogHasInOrder(run.log, {"[Game] state Lose", "[Game] state Win"}));
  // The save the game wrote on quitting reads back whole and in range, and nothing was set aside.
  const PreferenceStore::ParseResult save = ReadSave(data);
  EXPECT_FALSE(save.fatal.has_value());
  EXPECT_EQ(save.badEntries, 0);
  EXPECT_TRUE(save.entries.contains("LEVEL1"));
  EXPECT_TRUE(app::SaveProblems(save.entries, {"EN", "FR", "ES", "DE", "PT", "RU"}).empty());
  for (const auto& entry : std::filesystem::directory_iterator(data.path()))
    EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

// With the local advert network on, the random events meet the advert cards a player meets, and
// the run gets past them (the bot closes a card between bursts; a random tap may close it too).
TEST(RandomInput, MeetsTheLocalAdvertCardsAndGetsPastThem) {
  TempDir data;
  const GameRun run = RunGame(data, {"--local-adverts", "--random-input", "1400"});
  EXPECT_EQ(run.status, 0) << run.lines.back();
  EXPECT_EQ(Starting(run.lines, "random input: save ok").size(), 1u) << run.lines.back();
  const PreferenceStore::ParseResult save = ReadSave(data);
  ASSERT_FALSE(save.fatal.has_value());
  const auto shown = save.entries.find("INTERSTITIALS_NB1");
  ASSERT_NE(shown, save.entries.end()) << "no advert came on screen";
  const auto* count = std::get_if<std::int32_t>(&shown->second);
  ASSERT_NE(count, nullptr);
  EXPECT_GE(*count, 2);
}

// The save check reads the real file: a value out of its range that the game never rewrites is
// found and fails the run.
TEST(RandomInput, AStoredValueOutOfRangeFailsTheRun) {
  TempDir data;
  testing_support::WriteText(data / "prefs.json",
                             R"({"entries": {"SKILL_TEST1": {"int": 9}}, "version": 1})");
  const GameRun run = RunGame(data, {"--random-input", "200"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Starting(run.lines, "random input FAILED: SKILL_TEST1 is 9, above 1").size(), 1u)
      << (run.lines.empty() ? run.log : run.lines.back());
}

// A run stopped before its last event (here by --frames) fails and says how far it got.
TEST(RandomInput, ARunEndedEarlyFails) {
  TempDir data;
  const GameRun run = RunGame(data, {"--random-input", "5000", "--frames", "200"});
  EXPECT_EQ(run.status, 1);
  ASSERT_FALSE(run.lines.empty());
  std::vector<std::string> m;
  ASSERT_TRUE(Matches(run.lines.back(), "random input FAILED: the run ended after # of 5000 events", m));
  EXPECT_GT(std::stoi(m[0]), 0);
  EXPECT_LT(std::stoi(m[0]), 5000);
}

// The bot plays from a fresh save until every shipped level has been played at least once: no
// crash, no level stuck, a line a level, each won or lost.
TEST(AutoplayEveryLevel, EveryShippedLevelIsPlayedWonOrLost) {
  std::set<std::string> shipped;
  for (const auto& entry :
       std::filesystem::directory_iterator(STRANDSAUR_SOURCE_DIR "/content/Resources/Maps"))
    if (const std::string stem = entry.path().stem().string();
        entry.path().extension() == ".json" && stem.rfind("Map", 0) == 0 && WholeNumber(stem.substr(3)))
      shipped.insert(stem);
  ASSERT_GE(shipped.size(), 20u);
  TempDir data;
  const int levels = 60;
  const GameRun run = RunGame(data, {"--autoplay", "--levels", std::to_string(levels)});
  EXPECT_EQ(run.status, 0) << run.log;
  const std::vector<std::string> lines = Starting(run.lines, "level ");
  EXPECT_EQ(lines.size(), run.lines.size()) << "only level lines on the output";
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(levels)) << run.log;
  std::set<std::string> played;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> m;
    const bool won = Words(lines[i]).size() > 4 && Words(lines[i])[4] == "won";
    ASSERT_TRUE(Matches(
        lines[i], won ? "level # Map# * won frames # seconds *" : "level # Map# * lost * frames # seconds *",
        m));
    EXPECT_EQ(std::stoi(m[0]), static_cast<int>(i) + 1);
    played.insert(m[1]);
  }
  for (const std::string& map : shipped) EXPECT_TRUE(played.contains(map)) << map << " was never played";
}
