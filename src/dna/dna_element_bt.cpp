/*
 * Runs one colour button of the in-game bar together with its lock. OnCreate looks up the colour
 * and the floating label's rectangle, OnStart wires the two buttons, and OnEnable clears the ring
 * and reads the lock state again. A press on the element goes through Choose, which floats the
 * label, selects the palette colour and moves the highlight. A press on the advert button goes
 * through AskRewarded to UnlockSkill, which stores the unlock under unlockLabel, the key
 * CheckSkillStatus reads back.
 */
#include "dna/dna_element_bt.h"

#include <string>

#include "base/data_manager.h"
#include "base/game_flow.h"
#include "base/level_screen.h"
#include "base/palette_source.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/ui_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/press_gate.h"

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

void DnaElementBt::CheckContent(platform::ContentChecks& checks) const {
  if (index < 0 || static_cast<std::size_t>(index) >= PaletteSource::PALETTE_SLOTS)
    checks.Error("index", "expected a palette slot from 0 to " +
                              std::to_string(PaletteSource::PALETTE_SLOTS - 1) + ", got " +
                              std::to_string(index));
  if (!bElement) checks.Error("bElement", "not set: the element cannot be pressed");
  // Every locked skill is stored under its own label; an empty one would be shared by all.
  if (!baseSkill && unlockLabel.empty())
    checks.Error("unlockLabel", "a skill that starts locked needs the label its unlock is stored under");
  // The lock fields are demanded only of skills that start locked, because CheckSkillStatus
  // returns at once for a base skill.
  if (!baseSkill && !bAds)
    checks.Error("bAds", "a skill that starts locked needs the button that unlocks it");
  if (!baseSkill && !lockSprite)
    checks.Error("lockSprite", "a skill that starts locked needs the sprite of its lock");
  if (!highlightRing) checks.Error("highlightRing", "not set: the chosen element shows no ring");
  if (!tFloatingText) checks.Error("tFloatingText", "not set: no name floats up when the element is chosen");
}

void DnaElementBt::OnCreate() {
  KVBehaviour::OnCreate();
  if (platform::Text* t = tFloatingText.Get())
    _rectFloatingText = platform::RectTransform::Of(&t->transform());
  const PaletteSource* p = PaletteSource::Registered();
  if (p && index >= 0 && static_cast<std::size_t>(index) < p->Palette().size()) {
    // This copy tints only the floating text; Choose reads the palette again for the painting
    // colour.
    _color = p->Palette()[static_cast<std::size_t>(index)];
  } else {
    platform::LogLine("[DnaElementBt] \"", sceneObject().name, "\": index ", index,
                      " is no slot of the player's palette: its text floats in white and it leaves the "
                      "painting colour as it is");
    _color = platform::Color::White();
  }
}

void DnaElementBt::OnStart() {
  // Part of the in-game menu: like its buttons, the bar acts on no press while an advert holds
  // the screen.
  OnMenuPress(bElement.Get(), *this, [this] { Choose(); });
  OnMenuPress(bAds.Get(), *this, [this] { AskRewarded(); });
}

// The ring and the lock may be out of date after the element was switched off, so both are set
// anew: no ring, and the lock as stored.
void DnaElementBt::OnEnable() {
  UnhighlightSelection();
  CheckSkillStatus();
}

void DnaElementBt::Choose() {
  FloatText();
  GameFlow* g = GameFlow::Registered();
  LevelScreen* menu = g ? g->InGameMenu() : nullptr;
  if (menu) menu->ActivateHighlighter(index);
  // Takes the colour from the palette and not from _color, which is white when the index names no
  // slot; using it would make white the painting colour.
  if (PaletteSource* p = PaletteSource::Registered();
      p && index >= 0 && static_cast<std::size_t>(index) < p->Palette().size())
    p->SelectColor(p->Palette()[static_cast<std::size_t>(index)]);
  Highlight();
}

void DnaElementBt::AskRewarded() {
  KVManager* kv = kvManager().Get();
  AdsManager* ads = kv ? kv->adsManager.Get() : nullptr;
  // Without an adverts manager the press does nothing and the skill stays locked.
  if (!ads) return;
  // The advert may outlive the element (a level change while it plays).
  platform::Ref<DnaElementBt> self(this);
  ads->ShowRewarded([self](bool rewarded) {
    // An advert that ends without its reward leaves the lock and the advert button as they are, so
    // the player can try again.
    if (DnaElementBt* e = self.Get(); e && rewarded) e->UnlockSkill();
  });
}

void DnaElementBt::FloatText() {
  platform::Text* text = tFloatingText.Get();
  platform::RectTransform* rect = _rectFloatingText.Get();
  if (!text || !rect) return;
  // The rise runs on the rectangle and the fade on the text, so both targets are cleared; a second
  // press within the second then restarts the float from the beginning.
  platform::KillTweens(*text);
  platform::KillTweens(*rect);
  if (!textToFloat.empty()) text->text = textToFloat;
  rect->SetAnchoredPosition(FLOAT_FROM);
  // Also brings back the alpha, which the last float faded to 0; without this the label would show
  // only once.
  text->color = _color;
  // Covers 130 units in one second. Both tweens are linear, so at half a second the label stands
  // at 215 with half its alpha left.
  platform::TweenAnchoredPosition(*rect, FLOAT_TO, FLOAT_DURATION).SetEase(platform::Ease::Linear);
  platform::TweenAlpha(*text, 0, FLOAT_DURATION).SetEase(platform::Ease::Linear);
}

void DnaElementBt::UnhighlightSelection() {
  if (platform::SceneObject* ring = highlightRing.Get()) ring->SetActive(false);
}

void DnaElementBt::Highlight() {
  GameFlow* g = GameFlow::Registered();
  // The menu clears the selection before this element's own ring goes on; in the other order that
  // call could switch the new ring off again.
  if (LevelScreen* menu = g ? g->InGameMenu() : nullptr) menu->UnHighlightAllSelection();
  if (platform::SceneObject* ring = highlightRing.Get()) ring->SetActive(true);
}

void DnaElementBt::CheckSkillStatus() {
  if (baseSkill) return;
  DataManager* data = dataManager().Get();
  // A missing data manager reads as 0. Only a stored 1 opens the skill, so the element then shows
  // as locked.
  const int value = data ? data->GetSkillUnlockStatus(unlockLabel) : 0;
  SetUILockedMode(value != 1);
}

// True means locked: the lock and the advert button show and hide together.
void DnaElementBt::SetUILockedMode(bool state) {
  if (platform::SceneObject* lock = lockSprite.Get()) lock->SetActive(state);
  if (platform::Button* b = bAds.Get()) b->sceneObject().SetActive(state);
}

// Opens the lock but does not select the colour; that still takes a press on the element. Without
// a data manager nothing is stored, and the next CheckSkillStatus shows the lock again.
void DnaElementBt::UnlockSkill() {
  if (DataManager* data = dataManager().Get()) data->SetSkillPermantlyUnlocked(unlockLabel);
  SetUILockedMode(false);
}

}  // namespace game
