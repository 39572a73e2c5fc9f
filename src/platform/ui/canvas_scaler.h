#pragma once
// CanvasScaler: sets the scale factor of the canvas on the same object from the screen size.
//
// ScaleWithScreenSize compares the screen with `referenceResolution` (the layout's design size,
// portrait 1248 x 2688 pixels by default): the factor is blended between the width ratio
// (matchWidthOrHeight 0) and the height ratio (1) in log space, so that a screen twice as wide
// and half as high at 0.5 keeps the factor 1. ConstantPixelSize uses `scaleFactor` as it is.

#include <cstdint>

#include "platform/core/component.h"

namespace platform {

enum class CanvasScaleMode : std::int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr EnumEntry entries[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
};

class CanvasScaler : public Component {
 public:
  static constexpr const char* kTypeName = "CanvasScaler";

  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1248, 2688};
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;

  void Reflect(FieldVisitor& v) override;

  /// The canvas scale factor for a screen (or camera viewport) of `screenSize` pixels, always
  /// positive. A reference resolution without area (broken content) gives 1, logged once.
  float ScaleFactorFor(Vec2 screenSize);

 private:
  bool warned_ = false;
};

}  // namespace platform
