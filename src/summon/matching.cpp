/*
 * Orders ball counts into a key and narrows a roster to one entry by it. The key's order carries
 * the meaning: the first share picks the candidates, each later one eliminates, and the second
 * also sets the skin. The functions keep no state and return pointers from the caller's roster, so
 * its entries must outlive the result.
 */
#include "summon/matching.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

MatchOutcome MatchKey(const std::vector<const Dino*>& roster, const std::vector<SlotShare>& key) {
  // The cap of five bounds the candidates to what the four later colours of a five-colour key
  // can eliminate.
  static constexpr std::size_t MAX_CANDIDATES = 5;
  MatchOutcome out;
  if (key.empty()) return out;
  std::vector<const Dino*> candidates;
  for (const Dino* d : roster) {
    if (candidates.size() == MAX_CANDIDATES) break;
    if (d && d->IsDominantSlot(key[0].slot)) candidates.push_back(d);
  }
  out.candidates = static_cast<int>(candidates.size());
  if (candidates.empty()) return out;
  struct Ranked {
    const Dino* dino;
    float distance;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(candidates.size());
  // Starts at key[1] because key[0] chose the candidates. Each pass drops one, so four candidates
  // and a three-entry key end with remaining = 2 and no dino. The single-candidate test comes
  // first, so a lone candidate wins even with a one-entry key.
  for (std::size_t i = 1;; ++i) {
    if (candidates.size() == 1) {
      out.dino = candidates.front();
      return out;
    }
    if (i >= key.size()) {
      out.remaining = static_cast<int>(candidates.size());
      return out;
    }
    ranked.clear();
    for (const Dino* d : candidates)
      ranked.push_back({d, std::fabs(d->SkillValueOfSlot(key[i].slot) - key[i].percentage)});
    // Distances 0.1, 0.3, 0.3 lose the third entry. The survivors go back in ranked order, so a
    // later tie is settled by this pass's ranking, not by roster order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.distance < b.distance; });
    ranked.pop_back();
    candidates.clear();
    for (const Ranked& r : ranked) candidates.push_back(r.dino);
  }
}

int PaletteSlotIn(const std::vector<platform::Color>& palette, const platform::Color& color) {
  for (std::size_t i = 0; i < palette.size(); ++i)
    if (palette[i] == color) return static_cast<int>(i);
  return -1;
}

// Counts {2, 5, 3} of 10 balls give slot 1 at 0.5, slot 2 at 0.3, slot 0 at 0.2. Unpainted slots
// stay in the key with share 0. balls must not be 0, or the shares are no longer finite numbers
// that can be sorted.
std::vector<SlotShare> KeyFromCounts(const std::vector<int>& countsPerSlot, int balls) {
  std::vector<SlotShare> key;
  key.reserve(countsPerSlot.size());
  for (std::size_t s = 0; s < countsPerSlot.size(); ++s)
    key.push_back({static_cast<int>(s), static_cast<float>(countsPerSlot[s]) / static_cast<float>(balls)});
  std::stable_sort(key.begin(), key.end(),
                   [](const SlotShare& a, const SlotShare& b) { return a.percentage > b.percentage; });
  return key;
}

const Dino* NearestByScore(const std::vector<const Dino*>& roster, float score) {
  const Dino* best = nullptr;
  float bestDistance = 0;
  for (const Dino* d : roster) {
    if (!d) continue;
    const float distance = std::fabs(d->ProfileScore() - score);
    // The first live entry is taken whatever its distance, so the initial 0 in bestDistance is
    // never compared.
    if (!best || distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

Skin SkinFromKey(const std::vector<SlotShare>& key) {
  // A key of one entry or none counts as a second share of 0 and gives SkinA.
  const float second = key.size() > 1 ? key[1].percentage : 0.0f;
  if (second < 0.2f) return Skin::SkinA;
  if (second < 0.35f) return Skin::SkinB;
  return Skin::SkinC;
}

const char* StatName(int slot) {
  switch (slot) {
    case 1:
      return "speed";
    case 2:
      return "health";
    case 3:
      return "stamina";
    case 4:
      return "force";
    default:
      return "resistance";
  }
}

std::string DescribeKey(const std::vector<SlotShare>& key) {
  std::string out;
  char share[32];
  for (const SlotShare& e : key) {
    std::snprintf(share, sizeof share, "%.3f", static_cast<double>(e.percentage));
    if (!out.empty()) out += ' ';
    out += StatName(e.slot);
    out += '=';
    out += share;
  }
  return out;
}

}  // namespace game
