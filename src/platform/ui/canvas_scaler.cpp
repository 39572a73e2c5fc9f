/*
 * Turns a screen size into a canvas scale factor in two stages: a base factor from the scale mode,
 * then a growth multiplier that brings the smallest button up to finger size. ScaleFactorFor joins
 * them and caches only the growth, keyed by screen size and density, while the base is worked out
 * afresh on each call. The density is one value shared by all scalers, and until it is set the
 * base factor is used alone.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void CanvasScaler::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "scaleMode", scaleMode);
  Field(v, "referenceResolution", referenceResolution);
  Field(v, "matchWidthOrHeight", matchWidthOrHeight);
  Field(v, "scaleFactor", scaleFactor);
  Field(v, "touchTargetMillimetres", touchTargetMillimetres);
  Field(v, "maxTouchScale", maxTouchScale);
}

namespace {
float gScreenDpi = 0;
// A grown panel keeps a margin of 2.5 % of the screen on either side.
constexpr float kPanelRoom = 0.95f;
}  // namespace

void CanvasScaler::SetScreenDpi(float dpi) {
  // Zero, negative, infinite and NaN densities all become 0, which ScaleFactorFor takes as
  // unknown.
  gScreenDpi = dpi > 0 && std::isfinite(dpi) ? dpi : 0.0f;
}

float CanvasScaler::screenDpi() {
  return gScreenDpi;
}

float CanvasScaler::SmallestButtonSide() const {
  float smallest = 0;
  for (const Button* button : sceneObject().GetComponentsInChildren<Button>(true)) {
    const RectTransform* rt = button->rectTransform();
    if (!rt) continue;
    // The button's own scale and its parents' up to the canvas.
    Vec2 scale{1, 1};
    // The walk stops short of the canvas object, so the canvas's own scale is not counted in.
    for (const SceneObject* o = &button->sceneObject(); o && o != &sceneObject(); o = o->parent()) {
      const Vec3 s = o->transform().localScale();
      scale *= Vec2(std::abs(s.x), std::abs(s.y));
    }
    for (int axis = 0; axis < 2; ++axis) {
      if (rt->anchorMin()[axis] != rt->anchorMax()[axis]) continue;  // stretched with its parent
      const float side = rt->sizeDelta()[axis] * scale[axis];
      // 0 also means "none found yet", so a side of zero or less must be skipped or it would
      // restart the search.
      if (side > 0 && (smallest == 0 || side < smallest)) smallest = side;
    }
  }
  return smallest;
}

float CanvasScaler::LargestFittingFactor(Vec2 screenSize) const {
  float largest = 0;
  for (const Transform* child : sceneObject().transform().children()) {
    const auto* rt = child->sceneObject().GetComponent<RectTransform>();
    if (!rt) continue;
    const Vec3 s = child->localScale();
    const Vec2 scale{std::abs(s.x), std::abs(s.y)};
    for (int axis = 0; axis < 2; ++axis) {
      if (rt->anchorMin()[axis] != rt->anchorMax()[axis]) continue;
      const float units = rt->sizeDelta()[axis] * scale[axis];
      if (!(units > 0)) continue;
      // A panel 1000 units wide on a screen 1200 pixels wide fits up to 0.95 * 1200 / 1000 = 1.14.
      const float fits = kPanelRoom * screenSize[axis] / units;
      if (largest == 0 || fits < largest) largest = fits;
    }
  }
  return largest;
}

float CanvasScaler::TouchGrowth(Vec2 screenSize, float base, float dpi) const {
  const float side = SmallestButtonSide() * base;
  if (!(side > 0)) return 1;
  // An inch is 25.4 mm: 9 mm at 254 dpi needs 90 pixels.
  const float needed = touchTargetMillimetres * dpi / 25.4f;
  // With those 90 pixels, a 75 pixel button grows 1.2 times; a 50 pixel one would need 1.8 but
  // stops at the default limit of 1.5.
  float factor = base * std::clamp(needed / side, 1.0f, maxTouchScale);
  if (const float fits = LargestFittingFactor(screenSize); fits > 0) factor = std::min(factor, fits);
  // The panel limit can lie below `base`. Taking the larger keeps the growth at 1 or more, so this
  // stage never shrinks the canvas.
  return std::max(factor, base) / base;
}

float CanvasScaler::ScaleFactorFor(Vec2 screenSize) {
  const float base = ScreenSizeFactor(screenSize);
  const float dpi = screenDpi();
  if (!(dpi > 0 && touchTargetMillimetres > 0 && maxTouchScale > 1)) return base;
  if (touchMeasured_ && touchScreen_ == screenSize && touchDpi_ == dpi) return base * touchGrowth_;
  touchGrowth_ = TouchGrowth(screenSize, base, dpi);
  // While the scene loads its buttons may not all be there yet: measure again in the first frame.
  touchMeasured_ = Time::frameCount() > 0;
  touchScreen_ = screenSize;
  touchDpi_ = dpi;
  return base * touchGrowth_;
}

float CanvasScaler::ScreenSizeFactor(Vec2 screenSize) {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
    if (!warned_)
      LogLine("CanvasScaler on '", sceneObject().name, "': referenceResolution must be positive, got (",
              referenceResolution.x, ", ", referenceResolution.y, "); using scale factor 1");
    warned_ = true;
    return 1.0f;
  }
  // A screen without area would send zero or a negative number into the logarithms below.
  if (!(screenSize.x > 0 && screenSize.y > 0)) return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenSize.x / referenceResolution.x);
  const float logH = std::log2(screenSize.y / referenceResolution.y);
  // With width ratio 1, height ratio 4 and match 0.5, the logs 0 and 2 blend to 1 and give factor
  // 2; a linear blend would give 2.5.
  return std::exp2(logW + (logH - logW) * match);
}

}  // namespace platform
