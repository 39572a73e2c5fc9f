#pragma once
// Easing curves: map a tween's progress t in [0, 1] to the fraction of the way from its start
// value to its end value. Every curve gives 0 at t = 0 and 1 at t = 1, except Flash with an even
// flash count (it ends where it started) and the Back family, which overshoots in between.

#include <cstdint>

#include "platform/core/reflect.h"

namespace platform {

enum class Ease : std::int32_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InBack,
  OutBack,
  InOutBack,
  /// Goes to the end value and back `flashCount` times in all (each leg a smooth half wave):
  /// an odd count ends on the end value, an even count where it started.
  Flash,
};

/// The ease a tween gets when its caller names none ("the default ease"): fast at the start,
/// settling gently on the end value. Punches are the exception: their shape is their own curve,
/// so they run on Linear time unless given another ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

template <>
struct EnumNames<Ease> {
  static constexpr EnumEntry entries[] = {
      {"Linear", 0},      {"InSine", 1},    {"OutSine", 2},     {"InOutSine", 3},  {"InQuad", 4},
      {"OutQuad", 5},     {"InOutQuad", 6}, {"InCubic", 7},     {"OutCubic", 8},   {"InOutCubic", 9},
      {"InQuart", 10},    {"OutQuart", 11}, {"InOutQuart", 12}, {"InQuint", 13},   {"OutQuint", 14},
      {"InOutQuint", 15}, {"InBack", 16},   {"OutBack", 17},    {"InOutBack", 18}, {"Flash", 19},
  };
};

/// The eased fraction at progress `t` (clamped to [0, 1]). `flashCount` is read by Flash only;
/// counts below 1 count as 1.
float EaseValue(Ease ease, float t, int flashCount = 1);

}  // namespace platform
