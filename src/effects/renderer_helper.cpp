/*
 * Collects the mesh renderers of an object tree and blinks their materials. A caller takes the
 * list from Get3DRenderers and passes each renderer to a blink, as DnaBall does. Both blinks first
 * complete the tweens running on the material, then start one flashing tween, on the main colour
 * or on the emission colour.
 */
#include "effects/renderer_helper.h"

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/tween/render_tweens.h"

namespace game {

namespace {

constexpr const char* EMISSION_KEYWORD = "_EMISSION";
constexpr const char* EMISSION_COLOR = "_EmissionColor";

bool Is3D(const platform::Renderer* r) {
  return dynamic_cast<const platform::MeshRenderer*>(r) ||
         dynamic_cast<const platform::SkinnedMeshRenderer*>(r);
}

}  // namespace

// Lists the object's own renderers first, then those of each child's subtree.
std::vector<platform::Renderer*> RendererHelper::Get3DRenderers(platform::Transform& source) {
  std::vector<platform::Renderer*> all;
  source.sceneObject().GetComponents(all);
  for (platform::Transform* child : source.children()) {
    std::vector<platform::Renderer*> below =
        child->sceneObject().GetComponentsInChildren<platform::Renderer>();
    all.insert(all.end(), below.begin(), below.end());
  }
  // Drops other kinds, such as the SpriteRenderer of a ball's symbol, which therefore does not
  // blink with the ball.
  std::erase_if(all, [](const platform::Renderer* r) { return !Is3D(r); });
  return all;
}

void RendererHelper::BlinkColor(platform::Renderer& renderer, platform::Color color, float blinkDuration,
                                int nbBlinks) {
  platform::Material* material = renderer.material();
  platform::Scene& scene = renderer.scene();
  // An earlier blink jumps to its end (its start colour), so this one starts from the rest colour.
  platform::KillTweens(scene, *material, true);
  // Each blink needs one leg out and one back, hence the doubling: 2 blinks in 0.3 seconds make 4
  // legs of 0.075. The even number ends the tween on its starting colour.
  platform::TweenColor(scene, *material, color, blinkDuration).SetEase(platform::Ease::Flash, 2 * nbBlinks);
}

void RendererHelper::BlinkEmission(platform::Renderer& renderer, platform::Color color, float blinkDuration,
                                   int nbBlinks, float intensity) {
  const platform::Color target = IntensifyColor(color, intensity);
  platform::Material* material = renderer.material();
  platform::Scene& scene = renderer.scene();
  // Must stay above EnableKeyword, because an earlier emission blink switches the keyword off when
  // it completes.
  platform::KillTweens(scene, *material, true);
  material->EnableKeyword(EMISSION_KEYWORD);
  // The tween dies with the material, and its completion with it: the pointer is alive whenever
  // the callback runs.
  platform::TweenColor(scene, *material, EMISSION_COLOR, target, blinkDuration)
      .SetEase(platform::Ease::Flash, 2 * nbBlinks)
      .OnComplete([material] { material->DisableKeyword(EMISSION_KEYWORD); });
}

// Scales the channels so that their mean equals the intensity, keeping their proportions and the
// alpha. For (0.2, 0.4, 0.6) at intensity 2 the mean is 0.4 and the factor 5, giving (1, 2, 3).
// The colour must not be black, since the mean is the divisor.
platform::Color RendererHelper::IntensifyColor(platform::Color color, float intensity) {
  const float mean = (color.r + color.g + color.b) / 3.0f;
  const float f = intensity / mean;
  return {color.r * f, color.g * f, color.b * f, color.a};
}

}  // namespace game
