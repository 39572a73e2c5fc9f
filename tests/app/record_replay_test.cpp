// --record writes the play's input; --input with the same seed plays the same run again: the
// same log (apart from the data folder's name in its first line) and the same saved values
// (apart from the calendar stamps, which are the wall clock's).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_executable.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

struct PlayedRun {
  std::string log;
  std::string prefs;
};

/// One headless run in a fresh data folder; its log with the folder's path taken out.
PlayedRun Play(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
  const std::string data = dir / name;
  std::vector<std::string> all = {"--headless", "--quiet", "--seed", "7", "--data-dir", data};
  all.insert(all.end(), args.begin(), args.end());
  EXPECT_EQ(app_test::RunExecutable(all), 0) << name;
  PlayedRun run{ReadText(data + "/strandsaur.log"), ReadText(data + "/prefs.json")};
  for (std::size_t at = run.log.find(data); at != std::string::npos; at = run.log.find(data))
    run.log.replace(at, data.size(), "DATA");
  return run;
}

/// The saved values, without those stamped from the calendar (the first day played, when the
/// rating popup's count started).
nlohmann::json SavedValues(const std::string& prefs) {
  nlohmann::json saved = nlohmann::json::parse(prefs, nullptr, false);
  if (saved.is_object() && saved.contains("entries"))
    for (const char* stamp : {"KV_PLAYER_FIRST_DAY", "RATEPOPUP_SINCE"}) saved["entries"].erase(stamp);
  return saved;
}

void ExpectSameRun(const PlayedRun& a, const PlayedRun& b) {
  EXPECT_EQ(a.log, b.log);
  const nlohmann::json saved = SavedValues(a.prefs);
  ASSERT_TRUE(saved.is_object()) << a.prefs;
  EXPECT_GE(saved["entries"].size(), 5u) << "hardly anything was saved: " << a.prefs;
  EXPECT_EQ(saved.dump(1), SavedValues(b.prefs).dump(1));
}

TEST(RecordReplay, AScriptedPlayFromHomeToTheRaceReplaysFromItsRecording) {
  TempDir dir;
  const std::string script = std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt";
  const PlayedRun original = Play(dir, "original", {"--input", script, "--record", dir / "rec.txt"});
  ASSERT_TRUE(
      app_test::LogHasInOrder(original.log, {"[Game] state Playing", "summon: ", "[Game] state Win"}));
  const PlayedRun replay = Play(dir, "replay", {"--input", dir / "rec.txt"});
  ExpectSameRun(original, replay);

  // The recording names its seed, and recording the replay gives the same recording again.
  const std::string recording = ReadText(dir / "rec.txt");
  EXPECT_NE(recording.find("seed 7"), std::string::npos) << recording.substr(0, 200);
  Play(dir, "again", {"--input", dir / "rec.txt", "--record", dir / "rec2.txt"});
  std::string second = ReadText(dir / "rec2.txt");
  for (std::size_t at = second.find("rec2.txt"); at != std::string::npos; at = second.find("rec2.txt"))
    second.replace(at, 8, "rec.txt");
  EXPECT_EQ(second, recording);
}

// The bot's play is recorded like a person's: three levels of autoplay replay from the
// recording alone.
TEST(RecordReplay, ThreeLevelsOfAutoplayReplayFromTheirRecording) {
  TempDir dir;
  const PlayedRun original =
      Play(dir, "original", {"--autoplay", "--levels", "3", "--record", dir / "bot.txt"});
  ASSERT_TRUE(app_test::LogHasInOrder(
      original.log, {"[Game] level Map0 loaded", "[Game] level Map1 loaded", "[Game] level Map2 loaded"}));
  const PlayedRun replay = Play(dir, "replay", {"--input", dir / "bot.txt"});
  ExpectSameRun(original, replay);
}

TEST(RecordReplay, VariedTimeStepsReplayTheSameAndCountInTheRace) {
  // The swimmer crosses the pool with forward held. At 1/60 s a frame it is still swimming
  // when the script quits at frame 200; at the longer steps of this script it arrives.
  std::string script = "3 hold up\n";
  const char* steps[] = {"0.05", "0.021", "0.1", "0", "0.04", "0.25", "0.0333"};
  for (int frame = 4; frame < 200; ++frame)
    script += std::to_string(frame) + " dt " + steps[frame % 7] + "\n";
  script += "200 quit\n";
  TempDir dir;
  WriteText(dir / "steps.txt", script);
  WriteText(dir / "plain.txt", "3 hold up\n200 quit\n");
  const std::vector<std::string> race = {"--course", "TestWater", "--race", "Paddleneck", "--input"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> args = race;
    args.insert(args.end(), tail.begin(), tail.end());
    return args;
  };

  const PlayedRun plain = Play(dir, "plain", with({dir / "plain.txt"}));
  EXPECT_TRUE(app_test::LogHasInOrder(plain.log, {"[Game] state Playing"}));
  EXPECT_EQ(plain.log.find("[Game] state Win"), std::string::npos) << plain.log;

  const PlayedRun first = Play(dir, "first", with({dir / "steps.txt", "--record", dir / "rec.txt"}));
  EXPECT_TRUE(app_test::LogHasInOrder(first.log, {"[Game] state Playing", "[Game] state Win"}));
  ExpectSameRun(first, Play(dir, "second", with({dir / "steps.txt"})));
  ExpectSameRun(first, Play(dir, "recorded", with({dir / "rec.txt"})));
  // Every step that is not the headless one is in the recording.
  const std::string recording = ReadText(dir / "rec.txt");
  for (int frame = 4; frame < 200; ++frame) {
    const std::string line = "\n" + std::to_string(frame) + " dt " + steps[frame % 7] + "\n";
    EXPECT_NE(recording.find(line), std::string::npos) << line;
  }
}

// The ghost of a won level is looks only: the level raced again beside it plays as it did
// without one (the same log and saved values, the same time, so the same ghost kept), and a
// recording of that race replays the same beside the same ghost.
TEST(RecordReplay, ARaceBesideItsGhostPlaysAndReplaysAsOneWithout) {
  TempDir dir;
  const std::string script = std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt";
  const PlayedRun first = Play(dir, "first", {"--input", script});
  ASSERT_TRUE(app_test::LogHasInOrder(first.log, {"summon: ", "[Game] state Win"}));
  const std::string ghost = ReadText(dir / "first/ghost-level1.ghost");
  ASSERT_FALSE(ghost.empty()) << "the win kept no ghost";

  // Fresh saves that hold only that ghost: the first level again, now beside it.
  for (const char* name : {"ghosted", "replay"}) {
    std::filesystem::create_directory(dir / name);
    WriteText(dir / name + "/ghost-level1.ghost", ghost);
  }
  const PlayedRun ghosted = Play(dir, "ghosted", {"--input", script, "--record", dir / "rec.txt"});
  ExpectSameRun(first, ghosted);
  EXPECT_EQ(ReadText(dir / "ghosted/ghost-level1.ghost"), ghost) << "an equal time keeps the ghost";
  ExpectSameRun(ghosted, Play(dir, "replay", {"--input", dir / "rec.txt"}));
}

TEST(RecordReplay, ARecordingThatCannotBeWrittenStopsTheRunAtOnce) {
  TempDir dir;
  const std::string data = dir / "data";
  EXPECT_EQ(app_test::RunExecutable({"--headless", "--quiet", "--seed", "7", "--data-dir", data, "--frames",
                                     "100000", "--record", dir / "missing/rec.txt"}),
            2);
  const std::string log = ReadText(data + "/strandsaur.log");
  EXPECT_NE(log.find("--record: cannot write " + dir / "missing/rec.txt"), std::string::npos) << log;
  EXPECT_EQ(log.find("quitting after"), std::string::npos) << "no frame should have run";
}

}  // namespace
