#pragma once
// CanvasScaler: sets the scale factor of the canvas on the same object from the screen size.
//
// ScaleWithScreenSize compares the screen with `referenceResolution` (the layout's design size,
// portrait 1248 x 2688 pixels by default): the factor is blended between the width ratio
// (matchWidthOrHeight 0) and the height ratio (1) in log space, so that a screen twice as wide
// and half as high at 0.5 keeps the factor 1. ConstantPixelSize uses `scaleFactor` as it is.
//
// On a screen whose density is known, the factor then grows (by at most `maxTouchScale` times) until
// the smallest button of the canvas is `touchTargetMillimetres` across: a finger needs about 9 mm.
// Only a button's fixed sides count; a side stretched with its parent grows with the screen anyway.
// The floor never grows a fixed-size panel of the canvas (a direct child) into the screen's edges:
// it keeps 95 % of the screen at most. The buttons are measured once the game runs, and again
// only when the screen, its density or the scaler's enabling changes: the layout at rest decides,
// not a button popping in or a bar folding away in the middle of a scale tween.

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
  /// The least side of a button on the screen; 0 leaves the factor to the screen size alone.
  float touchTargetMillimetres = 9;
  /// The most the touch-target floor multiplies the screen-size factor by.
  float maxTouchScale = 1.5f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override { touchMeasured_ = false; }

  /// The screen's density in pixels per inch, for every canvas (the window tells it; 0: unknown).
  static void SetScreenDpi(float dpi);
  static float screenDpi();

  /// The smallest fixed side among the buttons of this canvas, shown or hidden, enabled or not (so
  /// that the factor stays the same from screen to screen), in canvas units; 0 when none has one.
  float SmallestButtonSide() const;
  /// The largest factor at which every fixed-size direct child still fits 95 % of `screenSize`; 0 when no
  /// child has a fixed size.
  float LargestFittingFactor(Vec2 screenSize) const;

  /// The canvas scale factor for a screen (or camera viewport) of `screenSize` pixels, always
  /// positive. A reference resolution without area (broken content) gives 1, logged once. With a
  /// known density the factor is raised for the touch-target size (see above).
  float ScaleFactorFor(Vec2 screenSize);

 private:
  float ScreenSizeFactor(Vec2 screenSize);
  /// The touch-target factor over `base` for the layout as it stands now (1 when none is needed).
  float TouchGrowth(Vec2 screenSize, float base, float dpi) const;

  bool warned_ = false;
  // The last measure of the buttons, and the screen and density it was made for.
  bool touchMeasured_ = false;
  Vec2 touchScreen_{0, 0};
  float touchDpi_ = 0;
  float touchGrowth_ = 1;
};

}  // namespace platform
