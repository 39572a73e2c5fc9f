#pragma once
// MenuLose and MenuWin: the screens at the end of a run. Their one button goes home through the
// interstitial step, which loads the same level after a loss and the next one after a win.
// Escape (the back button) presses it.

#include "frame/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
}  // namespace platform

namespace game {

class MenuLose : public AMenu {
 public:
  static constexpr const char* kTypeName = "MenuLose";
  platform::Ref<platform::Button> bRetry;
  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnUpdate() override;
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
