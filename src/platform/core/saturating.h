#pragma once
// Integer steps for values read back from a file the player can edit: a counter or a level at
// the end of int's range stays there instead of wrapping round to the other end.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

/// a + b, held to int's range.
constexpr int SaturatingAdd(int a, int b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<int>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// a - b, held to int's range.
constexpr int SaturatingSub(int a, int b) {
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  return static_cast<int>(
      std::clamp<std::int64_t>(difference, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace platform
