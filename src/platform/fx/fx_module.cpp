/*
 * Makes the particle system component and its renderer component known to the component registry
 * in one call.
 */
#include "platform/fx/fx_module.h"

#include "platform/core/component_registry.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"

namespace platform {

void RegisterFxComponents() {
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<ParticleSystemRenderer>();
}

}  // namespace platform
