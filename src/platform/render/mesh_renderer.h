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

class SkinnedMeshRenderer : public Renderer {
 public:
  static constexpr const char* kTypeName = "SkinnedMeshRenderer";
  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    Field(v, "mesh", mesh);
    Field(v, "rootBone", rootBone);
    Field(v, "bones", bones);
  }

  AssetRef<Mesh> mesh;
  /// The transform the body hangs from; the renderer's own transform when empty.
  Ref<Transform> rootBone;
  /// Parts that move the body (in the model's own order).
  std::vector<Ref<Transform>> bones;

  bool SetBuiltinMesh(std::string_view name);
};

}  // namespace platform
