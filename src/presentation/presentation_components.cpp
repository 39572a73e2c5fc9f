#include "presentation/presentation_components.h"

#include "effects/vfx_manager.h"
#include "platform/core/component_registry.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "presentation/setting_manager.h"
#include "presentation/texture_tiler.h"
#include "presentation/ui_shiny.h"
#include "run/joystick.h"
#include "run/joystick_kinds.h"

namespace game {

void RegisterPresentationComponents() {
  platform::ComponentRegistry::Register<Joystick>();
  platform::ComponentRegistry::Register<FixedJoystick>();
  platform::ComponentRegistry::Register<FloatingJoystick>();
  platform::ComponentRegistry::Register<DynamicJoystick>();
  platform::ComponentRegistry::Register<VariableJoystick>();
  platform::ComponentRegistry::Register<SettingManager>();
  platform::ComponentRegistry::Register<VfxManager>();
  platform::ComponentRegistry::Register<MenuHome>();
  platform::ComponentRegistry::Register<MenuGame>();
  platform::ComponentRegistry::Register<MenuLose>();
  platform::ComponentRegistry::Register<MenuWin>();
  platform::ComponentRegistry::Register<UIShiny>();
  platform::ComponentRegistry::Register<TextureTiler>();
}

}  // namespace game
