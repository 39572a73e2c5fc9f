#pragma once
// The balance table (`strandsaur --balance FILE.tsv`): every level of the catalogue raced once by
// every summonable roster entry. Each race is a fresh headless run of this executable over a
// data folder of its own whose save stands at the level; the bot in it paints towards the entry,
// races it on the first attempt, and its level line gives the outcome. The table is written as
// tab-separated rows and as a heat map beside it (FILE.png).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/heat_map.h"

namespace app {

/// One roster entry the table races.
struct BalanceDino {
  std::string name;
  std::string type;  // "Walk", "Fly", "Swim"
  bool breaker = false;
};

/// One level of the catalogue.
struct BalanceLevel {
  std::string name;  // "Map3"
  std::string kind;  // "Air"
};

struct BalanceSetup {
  std::string executable;  // the game to start for each race
  std::string contentDir;
  std::uint64_t seed = 0;
  /// Races run side by side.
  int jobs = 1;
};

/// What the races are drawn from: the content root currently set.
struct BalanceContent {
  /// The summonable roster entries, in roster order.
  std::vector<BalanceDino> dinos;
  /// The levels of the catalogue, in order.
  std::vector<BalanceLevel> levels;
  /// The labels the colour bar stores its unlocked colours under: the save of every race has
  /// them open, so that every entry can be painted on every level.
  std::vector<std::string> unlockLabels;
};

/// Reads the content; false with `error` set when the main scene holds no roster or there is
/// nothing to race.
bool ReadBalanceContent(BalanceContent& content, std::string& error);

/// The row a race's level line gives ("level 1 Map3 Gustwing lost roof frames 420 seconds 7.0");
/// nullopt when `line` is no level line of `level`.
std::optional<BalanceRow> RowFromLevelLine(const std::string& line, const BalanceLevel& level,
                                           const BalanceDino& dino);

/// The table's text: a header line, then a row per race.
std::string BalanceTsv(const std::vector<BalanceRow>& rows);

/// Where the heat map of the table at `tsvPath` goes: the same path with ".png" for ".tsv".
std::string HeatMapPathFor(const std::string& tsvPath);

/// The rows of a table written by BalanceTsv; rows that do not parse are left out.
std::vector<BalanceRow> ParseBalanceTsv(const std::string& text);

/// What the table says is wrong, a line each, naming the level: Map0 and Map1 must be won by every
/// dinosaur; from Map2 on a level must be won by one and lost by one; a loss must have a cause
/// the level's kind explains (the roof for flyers on ground and water and wall levels, the water
/// for non-swimmers on water levels, a wall for non-breakers on wall levels, a fall for walkers
/// and swimmers on air levels); a race that did not end, or raced another dinosaur, is wrong.
std::vector<std::string> BalanceProblems(const std::vector<BalanceRow>& rows);

/// The races whose outcome or cause differs between two tables of the same content, a line each.
std::vector<std::string> BalanceDifferences(const std::vector<BalanceRow>& a,
                                            const std::vector<BalanceRow>& b);

/// Runs the whole table, with "balance: level k of N" on `progress` as each level starts, and
/// writes it to `tsvPath` and its heat map; returns the exit status (0; 1 when a race did not
/// end, a file could not be written or the content holds nothing to race).
int RunBalance(const BalanceSetup& setup, const std::string& tsvPath, std::ostream& progress);

}  // namespace app
