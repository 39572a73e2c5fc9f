// Two runs of the executable over one data folder: what the first run stores (switches changed
// through the settings panel, the level won) is what the second run starts from.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/data_folder_lock.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Screen pixels (from the bottom left, at the reference size) of the home screen's settings
// button and of the panel's controls, as the main scene lays them out (the four rows shown close
// up over the vibration switch that the shipped content leaves out).
constexpr const char* kOpenSettings = "624 300";
constexpr const char* kSoundSwitch = "624 1614";
constexpr const char* kMusicSwitch = "624 1434";
constexpr const char* kClose = "989 1894";

/// A press: down on `frame`, up on the next.
std::string Press(int frame, const char* at) {
  return std::to_string(frame) + " down " + at + "\n" + std::to_string(frame + 1) + " up " + at + "\n";
}

/// The settings panel opened, the switches at `switches` pressed and the panel closed, all
/// before the first press of the scripted level (frame 30), then that level played to its win.
std::string SettingsThenLevel(const std::vector<const char*>& switches) {
  std::string script = Press(4, kOpenSettings);
  int frame = 10;
  for (const char* s : switches) {
    script += Press(frame, s);
    frame += 4;
  }
  script += Press(frame, kClose);
  return script + ReadText(std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt");
}

int StoredInt(const std::string& dir, const std::string& key) {
  const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir + "/prefs.json"));
  const auto& entries = prefs.at("entries");
  return entries.contains(key) ? entries.at(key).at("int").get<int>() : -1;
}

std::vector<nlohmann::json> Finished(const std::string& dir) {
  std::vector<nlohmann::json> games;
  std::istringstream lines(ReadText(dir + "/analytics.jsonl"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) games.push_back(nlohmann::json::parse(line));
  return games;
}

int RunWithScript(const std::string& dir, const std::string& script) {
  const std::string file = dir + "/script.txt";
  std::ofstream(file) << script;
  return app_test::RunExecutable(
      {"--headless", "--quiet", "--seed", "7", "--data-dir", dir, "--input", file});
}

}  // namespace

TEST(Restart, TheSecondRunStartsFromTheSettingsAndTheLevelTheFirstStored) {
  TempDir dir;
  ASSERT_EQ(RunWithScript(dir.path(), SettingsThenLevel({kSoundSwitch, kMusicSwitch})), 0);
  EXPECT_EQ(StoredInt(dir.path(), "SOUNDEFFECT1"), 0);
  EXPECT_EQ(StoredInt(dir.path(), "SOUNDMUSIC1"), 0);
  EXPECT_EQ(StoredInt(dir.path(), "LEVEL1"), 2) << "the first level was won";

  // The second run switches sound effects only: from the stored off back on, music stays off.
  ASSERT_EQ(RunWithScript(dir.path(), SettingsThenLevel({kSoundSwitch})), 0);
  EXPECT_EQ(StoredInt(dir.path(), "SOUNDEFFECT1"), 1) << "the switch started from the stored off";
  EXPECT_EQ(StoredInt(dir.path(), "SOUNDMUSIC1"), 0) << "the first run's choice survives the second";
  const std::vector<nlohmann::json> games = Finished(dir.path());
  ASSERT_GE(games.size(), 1u) << ReadText(dir.path() + "/strandsaur.log");
  EXPECT_EQ(games[0].at("level"), 1);
  EXPECT_EQ(games[0].at("status"), "WIN");
  // The second run starts on the stored level (the scripted play steers nothing, so the second
  // level's bends may end or outlast it).
  const std::string log = ReadText(dir.path() + "/strandsaur.log");
  const std::size_t secondRun = log.rfind("host headless");  // the log runs on across starts
  const std::size_t loaded = log.find("[Game] level ", secondRun);
  ASSERT_NE(loaded, std::string::npos) << log;
  const std::string expected = "[Game] level Map1 loaded";
  EXPECT_EQ(log.compare(loaded, expected.size(), expected), 0) << log.substr(loaded, 40);
  EXPECT_EQ(StoredInt(dir.path(), "KV_PLAYER_LAUNCH_COUNT"), 2);
}

TEST(Restart, ANormalStartAndPlayLogsNothingMissing) {
  TempDir dir;
  ASSERT_EQ(RunWithScript(dir.path(), SettingsThenLevel({})), 0);
  const std::string log = ReadText(dir.path() + "/strandsaur.log");
  ASSERT_NE(log.find("[Game] state Win"), std::string::npos) << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    EXPECT_EQ(line.find(" in the scene"), std::string::npos) << line;
    EXPECT_EQ(line.find("no settings panel"), std::string::npos) << line;
  }
}

// A summon finds its entry for good: it reaches the save while the game plays on, so a kill
// soon after loses nothing, and the next run reads it as found.
TEST(Restart, ADinosaurFoundIsKeptThroughAKillAndTheNextRun) {
  TempDir dir;
  // The scripted level without its quit: the game stays on the win screen until it is killed.
  std::string script = ReadText(std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt");
  script.erase(script.find("quit"));
  script.erase(script.find_last_of('\n') + 1);
  const std::string file = dir.path() + "/script.txt";
  std::ofstream(file) << script;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    ::execl(STRANDSAUR_EXECUTABLE, STRANDSAUR_EXECUTABLE, "--headless", "--quiet", "--seed", "7",
            "--data-dir", dir.path().c_str(), "--input", file.c_str(), "--frames", "100000000",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int found = -1;
  for (int wait = 0; wait < 3000 && found != 1; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto prefs = nlohmann::json::parse(ReadText(dir.path() + "/prefs.json"), nullptr, false);
    if (prefs.is_object() && prefs.contains("entries") && prefs["entries"].contains("FOUND_Treetop1"))
      found = prefs["entries"]["FOUND_Treetop1"].value("int", -1);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended before the kill";
  ASSERT_EQ(found, 1) << "the summon never reached the save";
  EXPECT_EQ(StoredInt(dir.path(), "SKINS_Treetop1"), 2) << "seen in its second skin";

  ASSERT_EQ(app_test::RunExecutable(
                {"--headless", "--quiet", "--seed", "7", "--data-dir", dir.path(), "--frames", "5"}),
            0);
  EXPECT_EQ(StoredInt(dir.path(), "FOUND_Treetop1"), 1);
  EXPECT_EQ(StoredInt(dir.path(), "SKINS_Treetop1"), 2);
  EXPECT_EQ(ReadText(dir.path() + "/strandsaur.log").find("read as none"), std::string::npos);
}

// A second instance on a folder another one holds plays the level (it summons, it wins) but
// writes none of it there: no found entry, no skin, no ghost.
TEST(Restart, AnInstanceThatDoesNotOwnTheFolderKeepsNoCollectionAndNoGhost) {
  TempDir dir;
  const std::string prefs = "{\"entries\": {\"LEVEL1\": {\"int\": 1}}, \"version\": 1}";
  std::ofstream(dir.path() + "/prefs.json") << prefs;
  platform::DataFolderLock first;
  std::string error;
  ASSERT_EQ(first.Take(dir.path(), error), platform::DataFolderLock::Result::Held) << error;
  const std::string script = std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt";
  const std::string out =
      dir.path() + "/../" + std::filesystem::path(dir.path()).filename().string() + ".out";
  ASSERT_EQ(app_test::RunExecutable(
                {"--headless", "--seed", "7", "--data-dir", dir.path(), "--input", script}, "/dev/null", out),
            0);
  const std::string said = ReadText(out);
  std::filesystem::remove(out);
  EXPECT_NE(said.find("summon: "), std::string::npos) << said;
  EXPECT_NE(said.find("[Game] state Win"), std::string::npos) << said;
  EXPECT_EQ(ReadText(dir.path() + "/prefs.json"), prefs);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"prefs.json", "strandsaur.lock"}));
}
