#include "presentation/menu_game.h"

#include "dna/dna_element_bt.h"
#include "platform/ui/button.h"
#include "presentation/joystick.h"

namespace game {

void MenuGame::Reflect(platform::FieldVisitor& v) {
  AMenu::Reflect(v);
  Field(v, "hideJoystick", hideJoystick);
  Field(v, "bBack", bBack);
  Field(v, "joystick", joystick);
  Field(v, "tutoFly", tutoFly);
  Field(v, "bCreateDino", bCreateDino);
  Field(v, "bRace", bRace);
  Field(v, "buttonsBannerHolder", buttonsBannerHolder);
  Field(v, "highlightHolder", highlightHolder);
  Field(v, "allHighlightHolders", allHighlightHolders);
  Field(v, "highlightHoldersParent", highlightHoldersParent);
  Field(v, "dnaElementsBt", dnaElementsBt);
}

// SKELETON: bodies to be written.
void MenuGame::OnStart() {}
void MenuGame::Display() {
  AMenu::Display();
}
void MenuGame::ShowCreateDinoButton() {}
void MenuGame::ShowRaceButton() {}
void MenuGame::HideBt(platform::Button&) {}
void MenuGame::ScaleUp(platform::Button&, platform::Vec3) {}
void MenuGame::ShowButtonBanner() {}
void MenuGame::HideButtonsBanner() {}
void MenuGame::DeActivateAllHighlighters() {}
void MenuGame::ActivateHighlighter(int) {}
void MenuGame::UnHighlightAllSelection() {}

}  // namespace game
