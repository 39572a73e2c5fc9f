/*
 * Replaces the material of the mesh renderer on its own object, once at start, by a copy whose
 * texture scale is computed from the object's size; without a mesh renderer it logs a line and
 * changes nothing.
 */
#include "presentation/texture_tiler.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void TextureTiler::Reflect(platform::FieldVisitor& v) {
  platform::Component::Reflect(v);
  Field(v, "tileMultiplier", tileMultiplier);
}

void TextureTiler::OnStart() {
  platform::MeshRenderer* mr = sceneObject().GetComponent<platform::MeshRenderer>();
  if (!mr) {
    platform::LogLine("[TextureTiler] ", sceneObject().name, " has no mesh renderer: nothing to tile");
    return;
  }
  CreateMaterial(*mr);
}

void TextureTiler::CreateMaterial(platform::MeshRenderer& mr) {
  // Works on a clone so that the original material keeps its texture scale for other users.
  std::shared_ptr<platform::Material> tiled = mr.material()->Clone();
  const platform::Vec3& s = mr.transform().localScale();
  // Local scale (10, 1, 4) with multiplier (0.5, 2) gives 5 by 8 repeats; the Y scale plays no
  // part.
  tiled->SetMainTextureScale({s.x * tileMultiplier.x, s.z * tileMultiplier.y});
  mr.SetMaterial(std::move(tiled));
}

}  // namespace game
