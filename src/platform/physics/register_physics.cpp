/*
 * Makes the physics component types known to the component registry in one call, keeping no state
 * of its own.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
}

}  // namespace platform
