#pragma once
// RendererHelper: makes 3D renderers flash a colour or glow, through the tweens of their
// materials.

#include <vector>

#include "platform/core/math.h"

namespace platform {
class Renderer;
class Transform;
}  // namespace platform

namespace game {

struct RendererHelper {
  /// The mesh and skinned mesh renderers on `source` and its active descendants, in scene order.
  static std::vector<platform::Renderer*> Get3DRenderers(platform::Transform& source);
  /// Flashes the main colour to `color` and back `nbBlinks` times in `blinkDuration` seconds.
  static void BlinkColor(platform::Renderer& renderer, platform::Color color, float blinkDuration,
                         int nbBlinks);
  static void BlinkEmission(platform::Renderer& renderer, platform::Color color, float blinkDuration,
                            int nbBlinks, float intensity);
  /// The hue of `color` with the mean of its three channels at `intensity`; alpha kept.
  static platform::Color IntensifyColor(platform::Color color, float intensity);
};

}  // namespace game
