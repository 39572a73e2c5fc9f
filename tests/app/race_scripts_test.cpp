// The scripted plays of tests/scripts, run headless by the real executable. A level played from
// the home screen through the menus, the strand and the race button; and each test course raced
// steered by held keys, once by a dinosaur of the right kind (it wins) and
// once by one of a wrong kind (it loses for the reason the course was built around). The log
// tells the state changes and what ended the run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "publisher/kv_config.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;

namespace {

struct RaceScript {
  const char* script;  // under tests/scripts, without ".txt"
  const char* course;
  const char* dino;
  std::vector<std::string> inOrder;  // log lines (their starts) that must come in this order
  std::vector<std::string> never;    // log lines that must not come at all
};
void PrintTo(const RaceScript& c, std::ostream* os) {
  *os << c.script;
}

class RaceScripts : public ::testing::TestWithParam<RaceScript> {};

const std::string kTriggerLine = "-------- Triggred !! ";

TEST_P(RaceScripts, TheScriptedRaceEndsAsTheCourseWasBuilt) {
  const RaceScript& c = GetParam();
  TempDir dir;
  const std::string script = std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/" + c.script + ".txt";
  ASSERT_EQ(app_test::RunExecutable({"--headless", "--quiet", "--seed", "7", "--data-dir", dir.path(),
                                     "--course", c.course, "--race", c.dino, "--input", script}),
            0);
  const std::string log = ReadText(dir / "strandsaur.log");
  // The trigger's line is a development line: a shipping build's log has none.
  std::vector<std::string> inOrder, never = c.never;
  for (const std::string& line : c.inOrder)
    (line != kTriggerLine || game::DEVELOPMENT_BUILD ? inOrder : never).push_back(line);
  ASSERT_TRUE(app_test::LogHasInOrder(log, inOrder));
  for (const std::string& line : never) EXPECT_EQ(log.find(line), std::string::npos) << line;
}

const std::string kPlaying = "[Game] state Playing";
const std::string kWin = "[Game] state Win";
const std::string kLose = "[Game] state Lose";
const std::string kDeadly = "is deadly: the run ends";

INSTANTIATE_TEST_SUITE_P(
    Courses, RaceScripts,
    ::testing::Values(
        RaceScript{
            "water_swimmer_wins",
            "TestWater",
            "Paddleneck",
            {"[DevRace] course TestWater", kPlaying, "[DevRace] racing Paddleneck", kTriggerLine, kWin},
            {kLose, kDeadly}},
        RaceScript{"water_walker_drowns",
                   "TestWater",
                   "Plodder",
                   {"[DevRace] course TestWater", kPlaying, "[DevRace] racing Plodder", kTriggerLine, kLose},
                   {kWin, kDeadly}},
        RaceScript{"walls_breaker_wins",
                   "TestWalls",
                   "Clubtail",
                   {"[DevRace] course TestWalls", kPlaying, "[DevRace] racing Clubtail",
                    "[BreakableObject] BreakableWall bursts", "[BreakableObject] BreakableWall bursts", kWin},
                   {kLose, kDeadly}},
        RaceScript{"walls_walker_dies",
                   "TestWalls",
                   "Chomper",
                   {"[DevRace] course TestWalls", kPlaying, "[DevRace] racing Chomper",
                    "[DinoBehaviorController] Solid " + kDeadly, kLose},
                   {kWin, "bursts"}},
        RaceScript{"air_flyer_wins",
                   "TestAir",
                   "Skyfin",
                   {"[DevRace] course TestAir", kPlaying, "[DevRace] racing Skyfin", kWin},
                   {kLose, kDeadly}},
        RaceScript{"air_walker_falls",
                   "TestAir",
                   "Plodder",
                   {"[DevRace] course TestAir", kPlaying, "[DevRace] racing Plodder",
                    "[DinoBehaviorController] DeadlyVolume " + kDeadly, kLose},
                   {kWin}}),
    [](const ::testing::TestParamInfo<RaceScript>& i) { return std::string(i.param.script); });

}  // namespace

namespace {

// A course or a dinosaur that does not exist is a mistake on the command line: the usage error,
// with the names there are, and exit 2 before anything is created.
TEST(DevelopmentRace, UnknownNamesAreAUsageErrorListingTheNames) {
  struct Case {
    std::vector<std::string> args;
    std::string said;  // the start of the error line
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {{"--course", "Nowhere", "--race", "Skyfin"},
       "strandsaur: --course 'Nowhere': no level template Maps/Nowhere; the courses: ",
       {"Map0", "TestWater", "TestAir"}},
      {{"--course", "TestAir", "--race", "Nobody"},
       "strandsaur: --race 'Nobody': no roster entry of that name; the roster: ",
       {"Skyfin", "Plodder", "Paddleneck"}},
      {{"--autoplay-dino", "Nobody"},
       "strandsaur: --autoplay-dino 'Nobody': no roster entry of that name; the roster: ",
       {"Skyfin", "Clubtail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir dir;
    std::vector<std::string> args = {"--headless", "--quiet", "--frames", "90", "--data-dir", dir / "data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(app_test::RunExecutable(args, "/dev/null", dir / "err.txt"), 2);
    const std::vector<std::string> err = app_test::Lines(ReadText(dir / "err.txt"));
    ASSERT_FALSE(err.empty());
    EXPECT_TRUE(err.front().starts_with(c.said)) << err.front();
    for (const std::string& name : c.listed)
      EXPECT_NE(err.front().find(" " + name), std::string::npos) << name << " in " << err.front();
    EXPECT_TRUE(err.size() > 1 && err[1].starts_with("usage: strandsaur")) << "then the usage";
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing was created";
  }
  // The names that exist still run.
  TempDir dir;
  EXPECT_EQ(app_test::RunExecutable({"--headless", "--quiet", "--frames", "3", "--data-dir", dir.path(),
                                     "--course", "TestAir", "--race", "Skyfin", "--autoplay-dino", "Skyfin"}),
            0);
}

}  // namespace

namespace {

// From the home screen through the real pointer path: play, colours chosen on the bar, every ball
// painted by drags, create, the burst and the summon, the race button, and the first course run
// to its end, then next, through the advert step, back home with the second level loaded. The painting gives
// resistance the top five rows, so resistance leads the key.
TEST(HomeToRace, APlayFromTheHomeScreenPaintsSummonsRacesAndGoesOn) {
  TempDir dir;
  const std::string script = std::string(STRANDSAUR_SOURCE_DIR) + "/tests/scripts/home_to_race.txt";
  ASSERT_EQ(app_test::RunExecutable(
                {"--headless", "--quiet", "--seed", "7", "--data-dir", dir.path(), "--input", script}),
            0);
  const std::string log = ReadText(dir / "strandsaur.log");
  ASSERT_TRUE(app_test::LogHasInOrder(
      log, {"[Game] state Home", "[Game] state Playing", "summon: key resistance=", "starting the run",
            "[Game] state Win", "[Game] state Home", "[Game] level Map1 loaded"}));
  const std::size_t key = log.find("summon: key ");
  EXPECT_EQ(log.find("[Game] state Lose"), std::string::npos);
  // The win is stored: the next start plays the second level.
  const nlohmann::json prefs = nlohmann::json::parse(ReadText(dir / "prefs.json"));
  EXPECT_EQ(prefs["entries"]["LEVEL1"]["int"], 2) << prefs.dump();
  EXPECT_EQ(log.find("summon: key", key + 1), std::string::npos) << "one summon for the level";
  // The summoned entry's fields as JSON are a development line, left out of a shipping build's log.
  EXPECT_EQ(log.find("{\"type\":\"Dino\"") != std::string::npos, game::DEVELOPMENT_BUILD) << log;
}

}  // namespace
