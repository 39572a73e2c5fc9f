#pragma once
// Tweens of a material's colours. A renderer's own material (Renderer::material()) is the usual
// target; the tween dies with the material, and KillTweens(scene, material) stops it.

#include <string>

#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace platform {

/// The main colour "_Color".
Tween& TweenColor(Scene& scene, Material& material, const Color& to, float duration);
/// A named colour property ("_EmissionColor").
Tween& TweenColor(Scene& scene, Material& material, std::string property, const Color& to, float duration);
/// The alpha of the main colour only; its red, green and blue stay as whatever sets them.
Tween& TweenAlpha(Scene& scene, Material& material, float to, float duration);

}  // namespace platform
