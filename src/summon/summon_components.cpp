/*
 * Makes Dino and SummonManager known to the component registry, with one Register call per type.
 */
#include "summon/summon_components.h"

#include "platform/core/component_registry.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

void RegisterSummonComponents() {
  platform::ComponentRegistry::Register<Dino>();
  platform::ComponentRegistry::Register<SummonManager>();
}

}  // namespace game
