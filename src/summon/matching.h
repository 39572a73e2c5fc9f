#pragma once
// The summon's matching on palette slots: the colour key's entries as slots and shares, ranked
// against the roster's colour profiles. SummonManager runs it on the strand's key; the content
// checker runs it on every painting of the shipped strand, where no player (and so no palette
// of colours) exists.

#include <cstdint>
#include <string>
#include <vector>

#include "dna/color_percentage.h"
#include "platform/core/math.h"
#include "summon/dino.h"

namespace game {

/// One colour key entry by palette slot (0 resistance, 1 speed, 2 health, 3 stamina, 4 force;
/// -1 for a colour outside the palette, which counts as resistance).
struct SlotShare {
  int slot = -1;
  float percentage = 0;
};

struct MatchOutcome {
  /// The summoned entry, or nullptr when the matching offers none.
  const Dino* dino = nullptr;
  /// Candidates dominant in the key's first colour, after the cap of five.
  int candidates = 0;
  /// Candidates left when the key ran out before one remained.
  int remaining = 0;
};

/// The first five entries dominant in key[0]'s slot, then one elimination per further key entry
/// (the farthest from its share, the last of several equally far) until one remains.
MatchOutcome MatchKey(const std::vector<const Dino*>& roster, const std::vector<SlotShare>& key);

/// First slot of `color` in `palette` (the engine's colour equality), -1 when absent.
int PaletteSlotIn(const std::vector<platform::Color>& palette, const platform::Color& color);

/// The key as the strand builds it from its ball counts per slot: count / balls as 32-bit
/// floats, largest first, equal shares in slot order.
std::vector<SlotShare> KeyFromCounts(const std::vector<int>& countsPerSlot, int balls);

/// The entry whose score is nearest `score` (the first in roster order on ties); nullptr for an
/// empty roster.
const Dino* NearestByScore(const std::vector<const Dino*>& roster, float score);

/// The skin a key gives: the second entry's share below 0.2 SkinA, below 0.35 SkinB, else SkinC.
Skin SkinFromKey(const std::vector<SlotShare>& key);

/// "resistance", "speed", "health", "stamina" or "force" (resistance for any other slot).
const char* StatName(int slot);

/// "resistance=0.500 speed=0.250 ..." in key order, three decimals.
std::string DescribeKey(const std::vector<SlotShare>& key);

}  // namespace game
