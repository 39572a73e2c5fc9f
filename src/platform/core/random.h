#pragma once
// The one global random generator of the game. Seeded once at start (from --seed or the clock).

#include <cstdint>

namespace platform {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t CurrentSeed();
  /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Float in [0, 1).
  static float Value();
};

}  // namespace platform
