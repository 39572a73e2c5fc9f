#include "platform/render/render_module.h"

#include "platform/core/component_registry.h"
#include "platform/render/line_renderers.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace platform {

void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<TrailRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
}

}  // namespace platform
