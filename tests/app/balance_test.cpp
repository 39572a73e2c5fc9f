/*
 * Exercises the balance table from its smallest part up: the option, the parsing of one race's
 * line, the rules and the comparison, the picture, and at last the real executable. The early
 * tests work on level lines and rows written in memory, so they fail on the logic alone, without a
 * race being run. The last test passes the executable's own table through the same parser, rules
 * and comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/balance.h"
#include "app/heat_map.h"
#include "app/options.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using app::BalanceRow;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// The name is built from type and breaker: "Walk" with breaker set becomes "WalkBreakerOne", and
// two rows that agree in both are the same dinosaur. Seconds and frames are fixed, as the rule
// cases vary only the other fields.
BalanceRow Row(const std::string& level, const std::string& kind, const std::string& type, bool breaker,
               const std::string& outcome, const std::string& cause = "") {
  BalanceRow r;
  r.level = level;
  r.kind = kind;
  r.dino = type + (breaker ? "Breaker" : "") + "One";
  r.type = type;
  r.breaker = breaker;
  r.outcome = outcome;
  r.cause = cause;
  r.seconds = 12.5;
  r.frames = 900;
  return r;
}

// Looks at the start of each text only. It is a plain prefix, so "Map1" also accepts a text that
// begins "Map11"; a case that expects a problem should keep its rows to one level.
bool Mentions(const std::vector<std::string>& problems, const std::string& level) {
  for (const std::string& p : problems)
    if (p.rfind(level, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(BalanceOption, ParsesAndShowsInTheUsage) {
  const auto parsed = app::ParseCommandLine({"--balance", "out/table.tsv"});
  EXPECT_EQ(parsed.options.balance.value_or(""), "out/table.tsv");
  EXPECT_EQ(app::ParseCommandLine({"--balance="}).action, app::ParsedCommandLine::Action::Error);
  EXPECT_NE(app::UsageText().find("--balance FILE.tsv"), std::string::npos);
  EXPECT_EQ(app::HeatMapPathFor("out/table.tsv"), "out/table.png");
  EXPECT_EQ(app::HeatMapPathFor("table.txt"), "table.txt.png");
}

// A level line of a race becomes its row; another dinosaur than the one aimed for, or another
// level, is not taken for it.
TEST(BalanceRows, ComeFromTheRacesLevelLines) {
  const app::BalanceLevel level{"Map3", "Air"};
  const app::BalanceDino dino{"Gustwing", "Fly", false};
  const auto lost =
      app::RowFromLevelLine("level 1 Map3 Gustwing lost swing frames 420 seconds 7.0", level, dino);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->outcome, "lost");
  EXPECT_EQ(lost->cause, "swing");
  EXPECT_EQ(lost->frames, 420);
  EXPECT_DOUBLE_EQ(lost->seconds, 7.0);
  EXPECT_EQ(lost->kind, "Air");
  const auto won = app::RowFromLevelLine("level 1 Map3 Gustwing won frames 600 seconds 10.5", level, dino);
  ASSERT_TRUE(won);
  EXPECT_EQ(won->outcome, "won");
  EXPECT_TRUE(won->cause.empty());
  // The race aimed for Gustwing but Plodder came out. The row is kept, with "other" as its outcome
  // and the summoned name in cause, so a race that missed its dinosaur does not pass as a win.
  const auto other = app::RowFromLevelLine("level 1 Map3 Plodder won frames 600 seconds 10.5", level, dino);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->outcome, "other");
  EXPECT_EQ(other->cause, "Plodder");
  EXPECT_FALSE(app::RowFromLevelLine("level 1 Map4 Gustwing won frames 600 seconds 10.5", level, dino));
  EXPECT_FALSE(app::RowFromLevelLine("level 1 Map3 Gustwing won frames 600", level, dino));
  // Written and read back, a table is the same table.
  const std::vector<BalanceRow> rows = {*lost, *won, *other};
  // The rows cover a filled cause, an empty one and one holding a name; the empty one would expose
  // a reader that skips empty columns.
  const std::vector<BalanceRow> back = app::ParseBalanceTsv(app::BalanceTsv(rows));
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].outcome, rows[i].outcome) << i;
    EXPECT_EQ(back[i].cause, rows[i].cause) << i;
    EXPECT_EQ(back[i].dino, rows[i].dino) << i;
    EXPECT_EQ(back[i].breaker, rows[i].breaker) << i;
    EXPECT_EQ(back[i].frames, rows[i].frames) << i;
  }
  EXPECT_TRUE(app::BalanceDifferences({rows[0]}, {back[0]}).empty());
}

// Each broken rule names its level; a level that keeps them all is not named.
struct RuleCase {
  // Becomes the end of the test's name, so it must be unique in the suite and made of letters and
  // digits.
  const char* name;
  std::vector<BalanceRow> rows;
  const char* named;  // the level the problems name, or "" for none
};

// GoogleTest finds this by argument lookup and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

class BalanceRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(BalanceRules, NameTheLevelThatBreaksThem) {
  const RuleCase& c = GetParam();
  const std::vector<std::string> problems = app::BalanceProblems(c.rows);
  if (*c.named == '\0') {
    // The streamed text is evaluated only when the check fails, which is when the list has an
    // entry, so front() is not called on an empty one.
    EXPECT_TRUE(problems.empty()) << problems.front();
  } else {
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(Mentions(problems, c.named)) << problems.front();
    for (const std::string& p : problems) EXPECT_EQ(p.rfind(c.named, 0), 0u) << p;
  }
}

// The first case is the yardstick: its mix of wins and losses must raise nothing. Map1 later
// repeats Map2's walker win and flyer lost to a roof, yet is named, because a first level may not
// be lost. A flyer lost to a wall is named on Map8, a Walk level, but passes on Map6, a Walls
// level. Where one bad race is tested, a win stands beside it, so the level is not named for being
// won by none.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceRules,
    ::testing::Values(
        RuleCase{
            "DesignedWinsAndLosses",
            {Row("Map0", "Walk", "Fly", false, "won"), Row("Map2", "Walk", "Walk", false, "won"),
             Row("Map2", "Walk", "Fly", false, "lost", "roof"), Row("Map3", "Air", "Fly", false, "won"),
             Row("Map3", "Air", "Swim", false, "lost", "fall"), Row("Map5", "Water", "Swim", false, "won"),
             Row("Map5", "Water", "Walk", true, "lost", "water"), Row("Map6", "Walls", "Walk", true, "won"),
             Row("Map6", "Walls", "Walk", false, "lost", "wall"),
             Row("Map6", "Walls", "Fly", false, "lost", "wall"),
             Row("Map6", "Walls", "Fly", false, "lost", "roof")},
            ""},
        RuleCase{
            "AFlyerStoppedByAWallOffAWallsLevel",
            {Row("Map8", "Walk", "Fly", false, "lost", "wall"), Row("Map8", "Walk", "Walk", false, "won")},
            "Map8"},
        RuleCase{
            "AFirstLevelLost",
            {Row("Map1", "Walk", "Walk", false, "won"), Row("Map1", "Walk", "Fly", false, "lost", "roof")},
            "Map1"},
        RuleCase{"WonByNone",
                 {Row("Map4", "Walk", "Fly", false, "lost", "roof"),
                  Row("Map4", "Walk", "Fly", false, "lost", "roof")},
                 "Map4"},
        RuleCase{"LostByNone",
                 {Row("Map7", "Air", "Fly", false, "won"), Row("Map7", "Air", "Walk", false, "won")},
                 "Map7"},
        RuleCase{
            "AWalkerBurntOnAWalkLevel",
            {Row("Map8", "Walk", "Walk", false, "lost", "flame"),
             Row("Map8", "Walk", "Fly", false, "lost", "roof"), Row("Map8", "Walk", "Swim", false, "won")},
            "Map8"},
        RuleCase{
            "ABreakerStoppedByAWall",
            {Row("Map6", "Walls", "Walk", true, "lost", "wall"), Row("Map6", "Walls", "Walk", true, "won")},
            "Map6"},
        RuleCase{"ASwimmerDrowned",
                 {Row("Map9", "Water", "Swim", false, "lost", "water"),
                  Row("Map9", "Water", "Swim", false, "won")},
                 "Map9"},
        RuleCase{
            "AFlyerFallingOnAnAirLevel",
            {Row("Map11", "Air", "Fly", false, "lost", "fall"), Row("Map11", "Air", "Fly", false, "won")},
            "Map11"},
        RuleCase{"ARaceThatNeverEnded",
                 {Row("Map12", "Walk", "Walk", false, "stuck"), Row("Map12", "Walk", "Walk", false, "won"),
                  Row("Map12", "Walk", "Fly", false, "lost", "roof")},
                 "Map12"}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

TEST(BalanceDifferences, NameTheRaceThatChanged) {
  const std::vector<BalanceRow> a = {Row("Map4", "Walk", "Walk", false, "won"),
                                     Row("Map4", "Walk", "Fly", false, "lost", "roof")};
  std::vector<BalanceRow> b = a;
  EXPECT_TRUE(app::BalanceDifferences(a, b).empty());
  b[0].outcome = "lost";
  b[0].cause = "swing";
  const std::vector<std::string> d = app::BalanceDifferences(a, b);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].rfind("Map4, WalkOne", 0), 0u) << d[0];
  // The second table now lacks the flyer's race too: the changed walker and the missing flyer make
  // two.
  b.pop_back();
  EXPECT_EQ(app::BalanceDifferences(a, b).size(), 2u) << "a race missing from one table is named";
}

// Levels down, dinosaurs across: each cell in its race's colour, a lost one crossed in its corner;
// the labels lie outside the cells; the PNG holds the picture's size.
TEST(HeatMap, DrawsEachRaceInItsCellWithLabelsAndWritesAPng) {
  const std::vector<BalanceRow> rows = {
      Row("Map2", "Walk", "Walk", false, "won"), Row("Map2", "Walk", "Fly", false, "lost", "roof"),
      Row("Map3", "Air", "Walk", false, "lost", "fall"), Row("Map3", "Air", "Fly", false, "stuck")};
  const app::HeatMap map = app::DrawHeatMap(rows);
  ASSERT_EQ(map.levels, (std::vector<std::string>{"Map2", "Map3"}));
  // Columns follow the order in which the rows first name them; sorted by name, FlyOne would come
  // first.
  ASSERT_EQ(map.dinos, (std::vector<std::string>{"WalkOne", "FlyOne"}));
  ASSERT_GT(map.cellX0, 0);
  ASSERT_GT(map.cellY0, 0);
  // Five pixels in from the cell's right edge and four below its top. A lost cell must show its
  // plain colour here, so the cross may not reach this far.
  auto corner = [&](int level, int dino) {  // the cell's top right, where nothing is written
    return map.At(map.cellX0 + (dino + 1) * map.cellWidth - 5, map.cellY0 + level * map.cellHeight + 4);
  };
  EXPECT_EQ(corner(0, 0), app::kWonColour);
  EXPECT_EQ(corner(0, 1), app::kLostColour);
  EXPECT_EQ(corner(1, 0), app::kLostColour);
  EXPECT_EQ(corner(1, 1), app::kUnendedColour);
  EXPECT_NE(app::kWonColour, app::kLostColour);
  // The cross: the lost cell's top left is dark, the won cell's is not.
  auto crossAt = [&](int level, int dino) {
    return map.At(map.cellX0 + dino * map.cellWidth + 4, map.cellY0 + level * map.cellHeight + 4);
  };
  EXPECT_LT(crossAt(0, 1).r, 100);
  EXPECT_EQ(crossAt(0, 0), app::kWonColour);
  // Some ink in the label column, left of the cells, on each level's row.
  for (int level = 0; level < 2; ++level) {
    int ink = 0;
    for (int x = 0; x < map.cellX0; ++x)
      for (int y = map.cellY0 + level * map.cellHeight; y < map.cellY0 + (level + 1) * map.cellHeight; ++y)
        ink += map.At(x, y).r < 100;
    EXPECT_GT(ink, 20) << "level label " << level;
  }
  TempDir dir;
  std::string error;
  ASSERT_TRUE(app::WriteHeatMapPng(map, dir / "map.png", error)) << error;
  const std::string png = ReadText(dir / "map.png");
  // The checks below read up to byte 23. PNG starts with an 8-byte signature, then the header
  // chunk's 4-byte length and 4-byte type, which puts the width at 16 and the height at 20.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // PNG numbers are big-endian. The casts matter where char is signed: a byte of 0x80 or more
  // would be sign-extended and spoil the result. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), map.width);
  EXPECT_EQ(be32(20), map.height);
  EXPECT_FALSE(app::WriteHeatMapPng(map, dir / "no/such/folder/map.png", error));
}

// The whole table over the shipped levels, twice, through the real executable: every level keeps
// the design's rules and both seeds give the same outcomes.
TEST(BalanceTable, EveryShippedLevelPlaysAsDesignedUnderTwoSeeds) {
  TempDir data;
  std::vector<std::vector<BalanceRow>> tables;
  for (const char* seed : {"7", "8"}) {
    // Both runs share one data folder, so the seed goes into the file name to keep the second
    // table from replacing the first.
    const std::string tsv = data / (std::string("balance-") + seed + ".tsv");
    const int status = app_test::RunExecutable(
        {"--headless", "--quiet", "--seed", seed, "--data-dir", data.path(), "--balance", tsv});
    EXPECT_EQ(status, 0) << "seed " << seed;
    tables.push_back(app::ParseBalanceTsv(ReadText(tsv)));
    EXPECT_TRUE(std::filesystem::exists(app::HeatMapPathFor(tsv)));
    // Each seed must give 300 rows, so content that changes the number of races needs this changed
    // too. The check is fatal, so the comparison after the loop can count on two full tables.
    ASSERT_EQ(tables.back().size(), 20u * 15u) << "seed " << seed;
    for (const std::string& p : app::BalanceProblems(tables.back()))
      ADD_FAILURE() << "seed " << seed << ": " << p;
  }
  for (const std::string& d : app::BalanceDifferences(tables[0], tables[1]))
    ADD_FAILURE() << "seeds 7 and 8: " << d;
}
