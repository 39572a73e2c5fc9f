#pragma once
// The sun's shadow map: which screens get one (the rest keep blob shadows), and the light's view
// that covers the part of the camera's view near enough for its shadows to show. No OpenGL here:
// GlRenderer draws the map (gl_renderer_shadows.cpp).

#include "platform/core/math.h"

namespace platform::gl {

/// Texels a side of the shadow map for a screen of `dpi` pixels an inch (0: unknown, judged from
/// `pixels` as SamplesForScreen does) on a driver whose textures are at most `maxTextureSize` a
/// side; 0 for none (blob shadows). The densest screens, which already go without multisampling
/// because of the pixels they fill, are spared the map's taps on every pixel as well.
int ShadowMapSizeForScreen(float dpi, Vec2 pixels, int maxTextureSize);
/// Whether STRANDSAUR_SHADOWS=0 asks for the blob shadows whatever the screen.
bool ShadowMapOffByEnvironment();

/// The sun's view and projection (OpenGL clip space) for a map of `size` texels a side: an
/// orthographic box along `direction` (the way the light travels) around the part of the view
/// (`view`, `projection`) within `distance` of the camera, reaching `behind` world units further
/// towards the sun for casters outside that part. The box keeps its size as the camera turns and
/// moves by whole texels, so that shadow edges do not crawl. `depthRange`, when given, receives
/// the world units from the box's near side to its far side.
Mat4 ShadowViewProjection(const Mat4& view, const Mat4& projection, const Vec3& direction, float distance,
                          float behind, int size, float* depthRange = nullptr);

}  // namespace platform::gl
