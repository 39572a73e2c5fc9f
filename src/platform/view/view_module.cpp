/*
 * Hands the view's component types to the ComponentRegistry, one call per type; a further
 * component type in this module would get its own line here.
 */
#include "platform/view/view_module.h"

#include "platform/core/component_registry.h"
#include "platform/view/camera.h"
#include "platform/view/camera_brain.h"
#include "platform/view/virtual_camera.h"

namespace platform {

void RegisterViewComponents() {
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<VirtualCamera>();
  ComponentRegistry::Register<FramingBody>();
  ComponentRegistry::Register<PerlinNoise>();
  ComponentRegistry::Register<CameraBrain>();
}

}  // namespace platform
