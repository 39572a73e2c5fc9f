#include "presentation/presentation_components.h"

#include "platform/core/component_registry.h"
#include "presentation/joystick.h"
#include "presentation/joystick_kinds.h"
#include "presentation/setting_manager.h"
#include "presentation/vfx_manager.h"

namespace game {

void RegisterPresentationComponents() {
  platform::ComponentRegistry::Register<Joystick>();
  platform::ComponentRegistry::Register<FixedJoystick>();
  platform::ComponentRegistry::Register<FloatingJoystick>();
  platform::ComponentRegistry::Register<DynamicJoystick>();
  platform::ComponentRegistry::Register<VariableJoystick>();
  platform::ComponentRegistry::Register<SettingManager>();
  platform::ComponentRegistry::Register<VfxManager>();
}

}  // namespace game
