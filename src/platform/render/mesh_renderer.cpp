/*
 * Assigns built-in meshes and poses skinned bodies on the CPU. BindToRestPose stores each bone's
 * inverse rest placement, ComputeSkin combines it with the current placement, BakeMesh blends the
 * results per vertex in model space, and WorldBounds carries those vertices into the world. The
 * const queries write the mutable bind poses and scratch arrays, so two of them must not run at
 * once on one renderer.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/scene_object.h"

namespace platform {

bool MeshRenderer::SetBuiltinMesh(std::string_view name) {
  auto m = Mesh::Builtin(name);
  if (!m) return false;
  mesh = AssetRef<Mesh>(std::move(m));
  return true;
}

bool SkinnedMeshRenderer::SetBuiltinMesh(std::string_view name) {
  auto m = Mesh::Builtin(name);
  if (!m) return false;
  mesh = AssetRef<Mesh>(std::move(m));
  return true;
}

void SkinnedMeshRenderer::OnCreate() {
  Renderer::OnCreate();
  BindToRestPose();
}

const Mat4& SkinnedMeshRenderer::ModelMatrix() const {
  return (rootBone ? *rootBone.Get() : transform()).localToWorld();
}

void SkinnedMeshRenderer::BindToRestPose() const {
  const Mat4 toModel = glm::inverse(ModelMatrix());
  bindPoses_.assign(bones.size(), Mat4(1.0f));
  // A missing bone keeps the identity, so entry i still belongs to bones[i].
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (const Transform* b = bones[i].Get()) bindPoses_[i] = glm::inverse(toModel * b->localToWorld());
}

void SkinnedMeshRenderer::ComputeSkin(std::vector<Mat4>& out) const {
  // Bones given after creation (code that builds a body) bind at the first pose asked for.
  if (bindPoses_.size() != bones.size()) BindToRestPose();
  out.assign(bones.size(), Mat4(1.0f));
  // A bone at rest cancels its bind pose: bound at model height 1 it gives the identity, and
  // raised to 1.5 a translation of 0.5.
  const Mat4 toModel = glm::inverse(ModelMatrix());
  for (std::size_t i = 0; i < bones.size() && i < bindPoses_.size(); ++i)
    if (const Transform* b = bones[i].Get()) out[i] = toModel * b->localToWorld() * bindPoses_[i];
}

void SkinnedMeshRenderer::BakeMesh(std::vector<Vec3>& positions, std::vector<Vec3>* normals) const {
  positions.clear();
  if (normals) normals->clear();
  const Mesh* m = mesh.Get();
  if (!m) return;
  positions = m->positions;
  if (normals) *normals = m->normals;
  if (!m->skinned()) return;
  std::vector<Mat4>& skin = skinScratch_;
  ComputeSkin(skin);
  for (std::size_t v = 0; v < positions.size(); ++v) {
    Mat4 blend(0.0f);
    for (int k = 0; k < 4; ++k) {
      const float w = m->boneWeights[v][k];
      const std::size_t bone = m->boneIndices[v][k];
      // A bone index past the list adds its weight with the identity, so that share of the vertex
      // stays at rest.
      if (w > 0) blend += w * (bone < skin.size() ? skin[bone] : Mat4(1.0f));
    }
    positions[v] = Vec3(blend * Vec4(positions[v], 1.0f));
    if (normals && v < normals->size()) {
      const Vec3 n = glm::mat3(blend) * (*normals)[v];
      // Blending can change a normal's length, so it is rescaled; one that collapses to zero keeps
      // its rest value.
      const float len = glm::length(n);
      (*normals)[v] = len > 0 ? n / len : (*normals)[v];
    }
  }
}

bool SkinnedMeshRenderer::WorldBounds(Vec3& lo, Vec3& hi) const {
  const Mesh* m = mesh.Get();
  if (!m || m->positions.empty()) return false;
  std::vector<Vec3>& posed = posedScratch_;
  BakeMesh(posed);
  const Mat4& model = ModelMatrix();
  // Starts inverted, so the first vertex sets both corners.
  lo = Vec3(1e30f);
  hi = Vec3(-1e30f);
  for (const Vec3& p : posed) {
    const Vec3 w = Vec3(model * Vec4(p, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return true;
}

}  // namespace platform
