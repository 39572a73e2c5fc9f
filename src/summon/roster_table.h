#pragma once
// The roster as a player and an author read it (`strandsaur --roster`): first the rule the colour
// bar teaches, then one line per entry of the main scene's summon manager, in roster order.

#include <ostream>
#include <string>
#include <vector>

namespace game {

class SummonManager;

/// The rule, one line each: the colour painted most decides the family.
const std::vector<std::string>& RosterRule();

/// Writes the rule and the table of `summon`'s roster to `out`.
void WriteRosterTable(const SummonManager& summon, std::ostream& out);

/// Reads the main scene of the current content root (without running it) and writes its roster;
/// returns the exit status: 0, or 1 with one line on `out` when the scene holds no roster.
int PrintRoster(std::ostream& out);

/// The names of the main scene's roster entries, in roster order; empty when the scene holds no
/// roster.
std::vector<std::string> RosterNames();

}  // namespace game
