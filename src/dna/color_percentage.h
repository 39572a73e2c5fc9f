#pragma once
// ColorPercentage: one entry of the colour key, a palette colour and its share of the strand.

#include "platform/core/math.h"

namespace game {

struct ColorPercentage {
  ColorPercentage(platform::Color c, float p) : color(c), percentage(p) {}
  platform::Color color;
  /// A fraction from 0.0 to 1.0, not a percentage.
  float percentage = 0;
};

}  // namespace game
