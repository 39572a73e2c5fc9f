/*
 * Provides the shared generator and the small independent streams. Both feed their own engine to
 * the same three templates, which turn raw bits into integers, closed-range floats and unit
 * floats. Each draw builds its distribution afresh, so the sequence depends on the engine's state
 * alone.
 */
#include "platform/core/random.h"

#include <random>

namespace platform {
namespace {
struct RandomState {
  // Matches the engine's initial seed below, so CurrentSeed is right even before Seed is called.
  std::uint64_t seed = 0x5eed;
  std::mt19937_64 engine{0x5eed};
};
RandomState& State() {
  static RandomState s;
  return s;
}

// The draws, once for both generators, so a stream and the shared generator agree on ranges.
template <class Engine>
int IntIn(Engine& engine, int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so it does not advance the sequence. It also keeps the
  // distribution's lower bound from exceeding its upper: (3, 7) draws from 3 to 6.
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(engine);
}

template <class Engine>
float FloatIn(Engine& engine, float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits over [0, 2^24] inclusive give an inclusive upper bound exactly.
  std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
  const float t = static_cast<float>(d(engine)) / static_cast<float>(1u << 24);
  const float v = minInclusive + (maxInclusive - minInclusive) * t;
  // Rounding in the line above can land just past the maximum, so the result is capped.
  return v > maxInclusive ? maxInclusive : v;
}

template <class Engine>
float UnitIn(Engine& engine) {
  // The top draw is 2^24 - 1, which a float holds exactly, so the largest result is just under 1
  // and never rounds up to it.
  std::uniform_int_distribution<std::uint32_t> d(0, (1u << 24) - 1);
  return static_cast<float>(d(engine)) / static_cast<float>(1u << 24);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  State().seed = seed;
  // Reseeding restarts the sequence, so the same seed followed by the same calls repeats the same
  // draws.
  State().engine.seed(seed);
}

std::uint64_t Random::CurrentSeed() {
  return State().seed;
}

int Random::Range(int minInclusive, int maxExclusive) {
  return IntIn(State().engine, minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return FloatIn(State().engine, minInclusive, maxInclusive);
}

float Random::Value() {
  return UnitIn(State().engine);
}

RandomStream::result_type RandomStream::operator()() {
  // The state moves by an odd constant and wraps modulo 2^64, so it visits every 64-bit value
  // before repeating. The shifts and multiplications below scramble only the copy in z, leaving
  // the state a plain counter.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
  // The stream passes itself as the engine; its operator() with min and max is what the standard
  // distributions require.
  return IntIn(*this, minInclusive, maxExclusive);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
  return FloatIn(*this, minInclusive, maxInclusive);
}

float RandomStream::Value() {
  return UnitIn(*this);
}

}  // namespace platform
