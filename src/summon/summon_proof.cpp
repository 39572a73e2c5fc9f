/*
 * Finds by exhaustion which roster entries a strand can summon: it walks every split of the balls
 * over five slots, keys and matches each one, and marks the entry that comes back. What stays
 * unmarked is reported, so the answer follows the matching's own rules.
 */
#include "summon/summon_proof.h"

#include <algorithm>

#include "dna/dna_ball.h"
#include "platform/core/scene_object.h"
#include "summon/dino.h"
#include "summon/matching.h"

namespace game {

int StrandBallCount(const platform::SceneObject* strand) {
  if (!strand) return 0;
  return static_cast<int>(strand->GetComponentsInChildren<DnaBall>(true).size());
}

std::vector<std::size_t> UnreachedEntries(const std::vector<const Dino*>& roster, int balls) {
  static constexpr int SLOTS = 5;
  std::vector<bool> reached(roster.size(), false);
  if (balls > 0) {
    // One buffer serves the whole recursion: each depth overwrites its own slot before going
    // deeper, so nothing needs resetting. 16 balls give C(20, 4) = 4845 matchings.
    std::vector<int> counts(SLOTS, 0);
    // Every composition of `balls` into five counts, the last slot taking what is left.
    auto visit = [&](auto&& self, int slot, int left) -> void {
      if (slot == SLOTS - 1) {
        counts[slot] = left;
        const MatchOutcome outcome = MatchKey(roster, KeyFromCounts(counts, balls));
        if (outcome.dino) {
          const auto at = std::find(roster.begin(), roster.end(), outcome.dino);
          reached[static_cast<std::size_t>(at - roster.begin())] = true;
        }
        return;
      }
      for (int n = 0; n <= left; ++n) {
        counts[slot] = n;
        self(self, slot + 1, left - n);
      }
    };
    visit(visit, 0, balls);
  }
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < roster.size(); ++i)
    if (roster[i] && !reached[i]) out.push_back(i);
  return out;
}

}  // namespace game
