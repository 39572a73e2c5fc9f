/*
 * Enters both lighting component types in the registry whose entries the render system compares.
 */
#include "platform/render/gl/lighting_components.h"

#include "platform/core/component_registry.h"

namespace platform {

void RegisterLightingComponents() {
  ComponentRegistry::Register<Light>();
  ComponentRegistry::Register<RenderEnvironment>();
}

}  // namespace platform
