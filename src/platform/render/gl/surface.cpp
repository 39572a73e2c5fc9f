#include "platform/render/gl/surface.h"

namespace platform::gl {

bool IsUnlitShader(std::string_view s) {
  return s.starts_with("Unlit") || s.starts_with("Particles/") || s.starts_with("Sprites/") ||
         s.starts_with("UI/") || s.find("/Unlit") != std::string_view::npos;
}

Surface SurfaceFromMaterial(const Material& m) {
  Surface s;
  s.color = m.color();
  s.texture = m.GetTextureShared("_MainTex");
  s.textureScale = m.mainTextureScale();
  s.textureOffset = m.mainTextureOffset();
  if (m.IsKeywordEnabled("_EMISSION")) s.emission = m.GetColor("_EmissionColor");
  s.lit = !IsUnlitShader(m.shader());
  if (m.IsKeywordEnabled("_ALPHATEST_ON")) s.alphaCutoff = m.GetFloat("_Cutoff", 0.5f);

  RenderState& r = s.state;
  r.renderQueue = m.EffectiveRenderQueue();
  // Without explicit factors, late queues blend by alpha and keep the depth buffer as it is.
  const bool late = r.transparent();
  r.srcBlend = static_cast<Blend>(m.GetInt("_SrcBlend", late ? 5 : 1));
  r.dstBlend = static_cast<Blend>(m.GetInt("_DstBlend", late ? 10 : 0));
  if (static_cast<int>(r.srcBlend) < 0 || static_cast<int>(r.srcBlend) > 10) r.srcBlend = Blend::One;
  if (static_cast<int>(r.dstBlend) < 0 || static_cast<int>(r.dstBlend) > 10) r.dstBlend = Blend::Zero;
  r.zWrite = m.GetInt("_ZWrite", late ? 0 : 1) != 0;
  // "_Cull": 0 off, 1 front, 2 back. Front culling is drawn as two-sided.
  r.cullBack = m.GetInt("_Cull", IsUnlitShader(m.shader()) && !m.shader().starts_with("Unlit") ? 0 : 2) == 2;
  return s;
}

}  // namespace platform::gl
