#include "run/run_components.h"

#include "platform/core/component_registry.h"
#include "run/cam.h"

namespace game {

void RegisterRunComponents() {
  platform::ComponentRegistry::Register<Cam>();
}

}  // namespace game
