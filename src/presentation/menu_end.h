#pragma once
// MenuLose and MenuWin: the screens at the end of a run. Their one button goes home through the
// interstitial step, which loads the same level after a loss and the next one after a win.
// Escape (the back button) presses it. The lose screen's subtitle tells what ended the run.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
}  // namespace platform

namespace game {

class I18nText;

class MenuLose : public AMenu {
 public:
  static constexpr const char* kTypeName = "MenuLose";
  platform::Ref<platform::Button> bRetry;
  /// Takes the language key of the player's cause of death whenever the screen shows.
  platform::Ref<I18nText> subtitle;
  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void ShowCause();
};

class MenuWin : public AMenu {
 public:
  static constexpr const char* kTypeName = "MenuWin";
  platform::Ref<platform::Button> bNext;
  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
