#pragma once
// How a material's settings become the surface the GL side draws: main colour and texture with
// its scale and offset, emission while "_EMISSION" is on, blending from "_SrcBlend" / "_DstBlend",
// depth writing from "_ZWrite", the render queue, alpha testing and face culling.

#include "platform/render/gl/draw_list.h"
#include "platform/render/material.h"

namespace platform::gl {

/// Shaders whose names start with "Unlit", "Particles/", "Sprites/" or "UI/" (or contain
/// "/Unlit") are drawn without lighting.
bool IsUnlitShader(std::string_view shader);
Surface SurfaceFromMaterial(const Material& material);

}  // namespace platform::gl
