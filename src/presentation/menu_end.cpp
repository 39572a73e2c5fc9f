#include "presentation/menu_end.h"

#include <string>

#include "frame/game.h"
#include "platform/ui/button.h"
#include "presentation/menu_step.h"
#include "publisher/i18n_text.h"
#include "run/hazard.h"
#include "run/player.h"

namespace game {

void MenuLose::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bRetry", bRetry);
  Field(v, "subtitle", subtitle);
}

void MenuLose::OnEnable() {
  ShowCause();
}

void MenuLose::ShowCause() {
  I18nText* text = subtitle.Get();
  if (!text) return;
  const Player* p = player().Get();
  const std::string key = DeathCauseKey(p ? p->deathCause() : DeathCause::None);
  if (text->key == key) return;
  text->key = key;
  text->RefreshText();
}

void MenuWin::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "bNext", bNext);
}

// Both go home: Game's Home step loads the same level after a loss (the catalogue kept its
// last template) and the next one after a win.
void MenuLose::OnStart() {
  OnMenuPress(bRetry.Get(), *this,
              [this] { InterstitialStep(*this, kTypeName, GoToState(*this, States::Home)); });
}

void MenuLose::OnUpdate() {
  ShowCause();  // the death may be decided after the screen came up
  if (!BackPressed(*this)) return;
  if (platform::Button* b = bRetry.Get()) b->Press();
}

void MenuWin::OnUpdate() {
  if (!BackPressed(*this)) return;
  if (platform::Button* b = bNext.Get()) b->Press();
}

void MenuWin::OnStart() {
  OnMenuPress(bNext.Get(), *this,
              [this] { InterstitialStep(*this, kTypeName, GoToState(*this, States::Home)); });
}

}  // namespace game
