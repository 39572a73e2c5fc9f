/*
 * Gives back an empty renderer list and the colour it was handed, whatever the other arguments;
 * the two blink functions return without touching the renderer.
 */
#include "presentation/renderer_helper.h"

#include "platform/core/transform.h"
#include "platform/render/renderer.h"

namespace game {

// SKELETON: bodies to be written.
std::vector<platform::Renderer*> RendererHelper::Get3DRenderers(platform::Transform&) {
  return {};
}
void RendererHelper::BlinkColor(platform::Renderer&, platform::Color, float, int) {}
void RendererHelper::BlinkEmission(platform::Renderer&, platform::Color, float, int, float) {}
platform::Color RendererHelper::IntensifyColor(platform::Color color, float) {
  return color;
}

}  // namespace game
