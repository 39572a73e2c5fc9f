/*
 * Draws integers and floats from one shared generator, so each draw shifts what later callers get.
 * The same seed and the same order of calls repeat the results with the same standard library.
 */
#include "platform/core/random.h"

#include <random>

namespace platform {
namespace {
struct RandomState {
  std::uint64_t seed = 0x5eed;
  std::mt19937_64 engine{0x5eed};
};
RandomState& State() {
  static RandomState s;
  return s;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  State().seed = seed;
  State().engine.seed(seed);
}

std::uint64_t Random::CurrentSeed() {
  return State().seed;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range draws nothing, so it leaves the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(State().engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits over [0, 2^24] inclusive give an inclusive upper bound exactly.
  std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
  const float t = static_cast<float>(d(State().engine)) / static_cast<float>(1u << 24);
  const float v = minInclusive + (maxInclusive - minInclusive) * t;
  return v > maxInclusive ? maxInclusive : v;
}

float Random::Value() {
  // Stopping one short of 2^24 keeps the result below 1, and floats hold these integers exactly.
  std::uniform_int_distribution<std::uint32_t> d(0, (1u << 24) - 1);
  return static_cast<float>(d(State().engine)) / static_cast<float>(1u << 24);
}

}  // namespace platform
