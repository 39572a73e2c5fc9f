/*
 * Puts the frame's component types into the platform's registry, one call per class, so that
 * content read afterwards can name them; it keeps no state itself.
 */
#include "frame/registration.h"

#include "base/data_manager.h"
#include "frame/game.h"
#include "frame/level_banner.h"
#include "frame/resources_manager.h"
#include "platform/core/component_registry.h"

namespace game {

void RegisterFrameComponents() {
  platform::ComponentRegistry::Register<Game>();
  platform::ComponentRegistry::Register<DataManager>();
  platform::ComponentRegistry::Register<ResourcesManager>();
  platform::ComponentRegistry::Register<Map>();
  platform::ComponentRegistry::Register<LevelBanner>();
}

}  // namespace game
