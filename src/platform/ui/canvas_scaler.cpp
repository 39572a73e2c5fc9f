#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace platform {

void CanvasScaler::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "scaleMode", scaleMode);
  Field(v, "referenceResolution", referenceResolution);
  Field(v, "matchWidthOrHeight", matchWidthOrHeight);
  Field(v, "scaleFactor", scaleFactor);
}

float CanvasScaler::ScaleFactorFor(Vec2 screenSize) {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) {
    if (!warned_)
      LogLine("CanvasScaler on '", sceneObject().name, "': referenceResolution must be positive, got (",
              referenceResolution.x, ", ", referenceResolution.y, "); using scale factor 1");
    warned_ = true;
    return 1.0f;
  }
  if (!(screenSize.x > 0 && screenSize.y > 0)) return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenSize.x / referenceResolution.x);
  const float logH = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

}  // namespace platform
