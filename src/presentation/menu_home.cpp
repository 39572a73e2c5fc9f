#include "presentation/menu_home.h"

#include "platform/ui/button.h"

namespace game {

void MenuHome::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bPlay", bPlay);
  Field(v, "bSetting", bSetting);
}

// SKELETON: bodies to be written.
void MenuHome::OnStart() {}
void MenuHome::OnLateUpdate() {}
void MenuHome::Display() {
  AMenu::Display();
}

}  // namespace game
