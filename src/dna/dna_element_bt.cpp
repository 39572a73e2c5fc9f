#include "dna/dna_element_bt.h"

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

void DnaElementBt::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "index", index);
  Field(v, "bElement", bElement);
  Field(v, "baseSkill", baseSkill);
  Field(v, "lockSprite", lockSprite);
  Field(v, "highlightRing", highlightRing);
  Field(v, "bAds", bAds);
  Field(v, "unlockLabel", unlockLabel);
  Field(v, "textToFloat", textToFloat);
  Field(v, "tFloatingText", tFloatingText);
}

// SKELETON: bodies to be written.
void DnaElementBt::OnCreate() {
  KVBehaviour::OnCreate();
}
void DnaElementBt::OnStart() {}
void DnaElementBt::OnEnable() {}
void DnaElementBt::FloatText() {}
void DnaElementBt::UnhighlightSelection() {}
void DnaElementBt::Highlight() {}
void DnaElementBt::CheckSkillStatus() {}
void DnaElementBt::SetUILockedMode(bool) {}
void DnaElementBt::UnlockSkill() {}

}  // namespace game
