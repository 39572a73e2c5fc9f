/*
 * Makes the component types of the game's screens, race displays and joysticks known to the
 * platform's component registry. One function does it, with one Register call for each type; it
 * keeps no state of its own, so the registry holds the whole result.
 */
#include "presentation/presentation_components.h"

#include "effects/vfx_manager.h"
#include "platform/core/component_registry.h"
#include "presentation/banner_record.h"
#include "presentation/collection_button.h"
#include "presentation/collection_card.h"
#include "presentation/element_lift.h"
#include "presentation/end_recaps.h"
#include "presentation/menu_collection.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "presentation/moment_looks.h"
#include "presentation/race_feedback.h"
#include "presentation/race_progress.h"
#include "presentation/setting_manager.h"
#include "presentation/summon_reveal.h"
#include "presentation/texture_tiler.h"
#include "presentation/ui_shiny.h"
#include "run/joystick.h"
#include "run/joystick_kinds.h"

namespace game {

// Call this before content that uses these types is loaded, since the loader finds them by their
// registered names. A new presentation component needs its own include above and its own line
// here, or content naming it can't be matched to a class. Each joystick kind has a line beside
// Joystick, as each type is registered by itself.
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
  platform::ComponentRegistry::Register<MenuCollection>();
  platform::ComponentRegistry::Register<CollectionCard>();
  platform::ComponentRegistry::Register<CollectionButton>();
  platform::ComponentRegistry::Register<BannerRecord>();
  platform::ComponentRegistry::Register<UIShiny>();
  platform::ComponentRegistry::Register<TextureTiler>();
  platform::ComponentRegistry::Register<RaceProgress>();
  platform::ComponentRegistry::Register<RaceFeedback>();
  platform::ComponentRegistry::Register<SummonReveal>();
  platform::ComponentRegistry::Register<WinRecap>();
  platform::ComponentRegistry::Register<LoseRecap>();
  platform::ComponentRegistry::Register<Pulse>();
  platform::ComponentRegistry::Register<ConfettiBurst>();
  platform::ComponentRegistry::Register<ElementLift>();
}

}  // namespace game
