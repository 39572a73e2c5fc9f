#include "presentation/menu_end.h"

#include "platform/ui/button.h"

namespace game {

void MenuLose::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bRetry", bRetry);
}

void MenuWin::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bNext", bNext);
}

// SKELETON: bodies to be written.
void MenuLose::OnStart() {}
void MenuWin::OnStart() {}

}  // namespace game
