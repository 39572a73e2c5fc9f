/*
 * Enters the three particle component types into the component registry with one call, for
 * whatever looks types up there.
 */
#include "platform/fx/fx_module.h"

#include "platform/core/component_registry.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/fx/trigger_particles.h"

namespace platform {

void RegisterFxComponents() {
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<ParticleSystemRenderer>();
  ComponentRegistry::Register<TriggerParticles>();
}

}  // namespace platform
