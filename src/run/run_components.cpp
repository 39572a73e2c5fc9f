#include "run/run_components.h"

#include "platform/core/component_registry.h"
#include "run/cam.h"
#include "run/dino_behavior_controller.h"
#include "run/mvt_controller.h"
#include "run/player.h"

namespace game {

void RegisterRunComponents() {
  platform::ComponentRegistry::Register<Cam>();
  platform::ComponentRegistry::Register<Player>();
  platform::ComponentRegistry::Register<MvtController>();
  platform::ComponentRegistry::Register<DinoBehaviorController>();
}

}  // namespace game
