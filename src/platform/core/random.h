#pragma once
// The one global random generator of the game. Seeded once at start (from --seed or the clock).
// RandomStream is a small generator of its own for a subsystem whose draws must not move the
// shared sequence (particles, which the renderer may pause out of sight).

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

/// SplitMix64: eight bytes of state, so every particle system can carry one. The same draws as
/// Random's, from its own sequence.
class RandomStream {
 public:
  using result_type = std::uint64_t;
  RandomStream() = default;
  explicit RandomStream(std::uint64_t seed) : state_(seed) {}
  void Seed(std::uint64_t seed) { state_ = seed; }
  /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  /// Float in [0, 1).
  float Value();

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return ~result_type{0}; }
  result_type operator()();

 private:
  std::uint64_t state_ = 0x5eed;
};

}  // namespace platform
