/*
 * Makes the Animator component type known to the component registry.
 */
#include "platform/anim/anim_module.h"

#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

namespace platform {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
}

}  // namespace platform
