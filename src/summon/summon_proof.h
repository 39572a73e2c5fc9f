#pragma once
// The summonability proof: for a strand of a given ball count, every painting (every way of
// sharing the balls among the five palette colours) is keyed as the strand keys it and matched
// as the summon matches it; an entry that no painting reaches can never be summoned.

#include <cstddef>
#include <vector>

namespace platform {
class SceneObject;
}  // namespace platform

namespace game {

class Dino;

/// The ball count assumed when the strand's template holds no ball yet.
inline constexpr int DEFAULT_STRAND_BALLS = 16;

/// Number of DnaBall components in `strand`'s tree (0 for nullptr).
int StrandBallCount(const platform::SceneObject* strand);

/// Indexes into `roster` of the entries that no painting of `balls` balls summons, in roster
/// order. Null entries are not reported (the reader reports a missing template).
std::vector<std::size_t> UnreachedEntries(const std::vector<const Dino*>& roster, int balls);

}  // namespace game
