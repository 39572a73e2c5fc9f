// The shadow map's part of GlRenderer: the casters' runs, the depth texture and its pass.

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/core/log.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/shadow_map.h"

namespace platform::gl {
namespace {
// How far beyond the view's part the map reaches towards the sun, world units: a tree or a wall
// standing outside the view still throws its shadow into it.
constexpr float kCastersBehind = 30.0f;
// Depth bias, world units: on a face towards the sun, and added as the face turns away from it.
constexpr float kBiasMetres = 0.04f;
constexpr float kSlopeBiasMetres = 0.1f;
}  // namespace

void GlRenderer::SetShadowMapSize(int texels) {
  shadowSize_ = std::max(texels, 0);
  if (shadowSize_ != shadowTextureSize_) {
    shadowFbo_.Reset();
    shadowTexture_.Reset();
    shadowTextureSize_ = 0;
  }
}

bool GlRenderer::EnsureShadowTarget() {
  if (shadowFbo_ && shadowTextureSize_ == shadowSize_) return true;
  const int size = shadowSize_;
  shadowTexture_ = MakeTexture();
  glBindTexture(GL_TEXTURE_2D, shadowTexture_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // Compared on lookup and filtered: every tap already blends four comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  shadowFbo_ = MakeFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_.id(), 0);
  // Depth only: OpenGL 3.3 calls a framebuffer that draws into a missing colour incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    LogLine("Renderer: the ", size, "x", size, " shadow map cannot be made; blob shadows instead");
    SetShadowMapSize(0);
    return false;
  }
  shadowTextureSize_ = size;
  return true;
}

void GlRenderer::PrepareShadows(const DrawList& list) {
  shadowCommands_.clear();
  casters_.clear();
  if (shadowSize_ <= 0) return;
  // The sun's view is known before the frame draws: casters outside its box are left out here.
  float range = 1;
  lightViewProjection_ =
      ShadowViewProjection(list.view.view, list.view.projection, list.lighting.direction,
                           list.lighting.shadowDistance, kCastersBehind, shadowSize_, &range);
  // The depth bias in the map's units: a few centimetres, more on faces turned from the sun.
  shadowBias_ = Vec2(kBiasMetres, kSlopeBiasMetres) / std::max(range, 1e-3f);
  const Mat4& light = lightViewProjection_;
  // Clip units a world unit makes across and along the sun's view.
  const float across = glm::length(Vec3(light[0][0], light[1][0], light[2][0]));
  const float along = glm::length(Vec3(light[0][2], light[1][2], light[2][2]));
  for (const MeshItem& m : list.meshes) {
    if (!m.castShadow || !m.mesh || m.mesh->indices.empty() || m.surface.state.transparent()) continue;
    const Vec3 half = (m.mesh->boundsMax - m.mesh->boundsMin) * 0.5f;
    const float scale = std::max(
        {glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[1])), glm::length(Vec3(m.model[2]))});
    const float radius = glm::length(half) * scale;
    const Vec4 c = light * m.model * Vec4((m.mesh->boundsMin + m.mesh->boundsMax) * 0.5f, 1);
    // A skinned body's bones may carry it beyond its bounds at rest: it always casts.
    const bool inBox = std::abs(c.x) <= 1 + radius * across && std::abs(c.y) <= 1 + radius * across &&
                       std::abs(c.z) <= 1 + radius * along;
    if (inBox || m.boneCount > 0) casters_.push_back(&m);
  }
  // Only the shape counts in the map: one run per mesh and sub-mesh, a skinned body alone.
  auto key = [](const MeshItem* m) {
    return std::make_tuple(m->mesh.get(), m->subMesh, m->boneCount > 0 ? m : nullptr);
  };
  std::stable_sort(casters_.begin(), casters_.end(),
                   [&](const MeshItem* a, const MeshItem* b) { return key(a) < key(b); });
  for (std::size_t i = 0; i < casters_.size();) {
    std::size_t j = i + 1;
    while (j < casters_.size() && key(casters_[j]) == key(casters_[i])) ++j;
    if (casters_[i]->mesh->GetSubMesh(casters_[i]->subMesh).indexCount > 0) {
      Command c;
      c.item = casters_[i];
      c.firstInstance = AppendInstances(&casters_[i], j - i);
      c.count = static_cast<std::uint32_t>(j - i);
      shadowCommands_.push_back(c);
    }
    i = j;
  }
}

bool GlRenderer::DrawShadowMap(const DrawList& list) {
  // Nothing casts: no map to draw, and no taps for the lit pixels to take.
  if (shadowSize_ <= 0 || shadowCommands_.empty() || !EnsureShadowTarget()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.id());
  glViewport(0, 0, shadowTextureSize_, shadowTextureSize_);
  Invalidate(GL_FRAMEBUFFER, {GL_DEPTH_ATTACHMENT});
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both sides: a hoop's ring or a flat board casts whichever way it faces the sun. The offset
  // keeps a caster's lit side from shadowing itself.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  depth_.Use();
  depth_.Set("u_viewProjection", lightViewProjection_);
  depth_.Set("u_lightViewProjection", lightViewProjection_);
  glUniform2f(depth_.Location("u_textureOffset"), 0, 0);
  for (const Command& c : shadowCommands_) {
    const MeshItem& first = *c.item;
    const SubMesh sub = first.mesh->GetSubMesh(first.subMesh);
    BindMesh(first.mesh);
    SetInstanceAttributes(c.firstInstance);
    SetBones(depth_, first, list);
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.indexStart) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(c.count));
    ++stats_.drawCalls;
    ++stats_.shadowDrawCalls;
    stats_.triangles += static_cast<int>(sub.indexCount / 3 * c.count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_.id());
  glActiveTexture(GL_TEXTURE0);
  return true;
}

}  // namespace platform::gl
