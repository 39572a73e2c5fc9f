#pragma once
// Gradient: a colour over a parameter t in [0, 1], from colour keys and separate alpha keys.
// Used by particle colour over lifetime and by trail and line renderers.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

struct GradientColorKey {
  /// Only r, g and b are read when evaluating; alpha comes from the alpha keys.
  Color color = Color::White();
  float time = 0;
  void Reflect(FieldVisitor& v) {
    Field(v, "color", color);
    Field(v, "time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  void Reflect(FieldVisitor& v) {
    Field(v, "alpha", alpha);
    Field(v, "time", time);
  }
};

enum class GradientMode : std::int32_t { Blend, Fixed };
template <>
struct EnumNames<GradientMode> {
  static constexpr EnumEntry entries[] = {{"Blend", 0}, {"Fixed", 1}};
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  /// Blend interpolates between keys; Fixed holds each key's value up to its time.
  GradientMode mode = GradientMode::Blend;

  /// Colour at `t` (clamped to [0, 1]). Keys need not be sorted. Without colour keys the colour
  /// is white; without alpha keys the alpha is 1.
  Color Evaluate(float t) const;

  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
  }
  /// A gradient from `from` at t = 0 to `to` at t = 1 (colour and alpha).
  static Gradient TwoColor(const Color& from, const Color& to);

  void Reflect(FieldVisitor& v) {
    Field(v, "colorKeys", colorKeys);
    Field(v, "alphaKeys", alphaKeys);
    Field(v, "mode", mode);
  }
};

}  // namespace platform
