#pragma once
// MenuHome: the home screen. Play starts a level through the interstitial step; settings opens
// the settings panel; while it is shown, the connection overlay is kept up to date.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
}  // namespace platform

namespace game {

class MenuHome : public AMenu {
 public:
  static constexpr const char* kTypeName = "MenuHome";

  platform::Ref<platform::Button> bPlay;
  platform::Ref<platform::Button> bSetting;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  /// Escape (the back button) closes the settings panel when it is open, else quits the game.
  void OnUpdate() override;
  void OnLateUpdate() override;
  void Display() override;
  /// Leaving home closes the settings panel, which would otherwise stay over the level and take
  /// the presses meant for the colour bar, and hides the no-connection notice.
  void Hide() override;
};

}  // namespace game
