#pragma once
// The 3D renderers of solid models: MeshRenderer (a mesh placed by its transform) and
// SkinnedMeshRenderer (a body mesh whose parts follow bone transforms). The game tells them
// apart from trails, lines, sprites and particles by type.

#include <string_view>
#include <vector>

#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "mesh", mesh);
  }

  /// A built-in mesh by name ("Cube", "Sphere"...) or a mesh resource; content names either.
  AssetRef<Mesh> mesh;

  /// Sets a built-in mesh by name; false (mesh unchanged) for an unknown name.
  bool SetBuiltinMesh(std::string_view name);
};

/// A body mesh bent by its bones. Each vertex follows up to four bones (the mesh's weights); the
/// renderer binds the mesh to the bones as they stand when it is created (the rest pose), and
/// from then on a bone turned or moved away from its rest carries the vertices it weights. The
/// GPU bends the mesh in the lit shader; ComputeSkin and BakeMesh give the same pose on the CPU
/// (headless bounds, tests, benchmarks).
class SkinnedMeshRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "SkinnedMeshRenderer";
  /// Bones the lit shader takes; a body with more is drawn at rest, with one log line.
  static constexpr std::size_t kMaxGpuBones = 32;

  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "mesh", mesh);
    Field(v, "rootBone", rootBone);
    Field(v, "bones", bones);
  }

  AssetRef<Mesh> mesh;
  /// The transform the body hangs from; the renderer's own transform when empty.
  Ref<Transform> rootBone;
  /// The transforms that bend the body, indexed by the mesh's bone indices.
  std::vector<Ref<Transform>> bones;

  bool SetBuiltinMesh(std::string_view name);

  void OnCreate() override;

  /// Where the posed vertices are placed: the root bone's local-to-world matrix.
  const Mat4& ModelMatrix() const;
  /// Records the current placement of every bone, relative to the model, as the rest pose. Done
  /// at creation, and again at the next pose when the list of bones has changed size since.
  void BindToRestPose() const;
  /// One matrix per bone, in model space: a rest vertex p goes to sum of w * skin[bone] * p.
  /// Identity for a bone at rest and for a bone that is missing or was destroyed.
  void ComputeSkin(std::vector<Mat4>& out) const;
  /// The posed vertices (and normals, when asked) in model space, as the GPU draws them.
  void BakeMesh(std::vector<Vec3>& positions, std::vector<Vec3>* normals = nullptr) const;
  /// The world-space box around the posed body; false without a mesh.
  bool WorldBounds(Vec3& lo, Vec3& hi) const;

 private:
  /// Per bone: from model space into the bone's own space at rest (filled lazily by const
  /// queries, hence mutable).
  mutable std::vector<Mat4> bindPoses_;
  // Reused by the CPU pose, so that posing a body every frame does not allocate.
  mutable std::vector<Mat4> skinScratch_;
  mutable std::vector<Vec3> posedScratch_;
};

}  // namespace platform
