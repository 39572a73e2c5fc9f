#include "platform/render/mesh_renderer.h"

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

}  // namespace platform
