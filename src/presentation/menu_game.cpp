#include "presentation/menu_game.h"

#include "dna/dna.h"
#include "dna/dna_element_bt.h"
#include "frame/game.h"
#include "platform/core/log.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "presentation/menu_step.h"
#include "run/joystick.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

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

void MenuGame::OnStart() {
  if (hideJoystick) HideJoystickImages();
  OnMenuPress(bBack.Get(), *this,
              [this] { InterstitialStep(*this, kTypeName, GoToState(*this, States::Home)); });
  OnMenuPress(bCreateDino.Get(), *this, [this] { OnCreateDino(); });
  OnMenuPress(bRace.Get(), *this, [this] { OnRace(); });
}

void MenuGame::OnUpdate() {
  if (!BackPressed(*this)) return;
  if (platform::Button* b = bBack.Get()) b->Press();  // nothing while it is hidden or disabled
}

void MenuGame::HideJoystickImages() {
  Joystick* stick = joystick.Get();
  if (!stick || stick->transform().children().empty()) return;
  // The stick keeps its own rectangle's touch area: only the drawn pieces under it go. Its
  // object may be inactive now (the home screen hides it), so inactive pieces count too.
  platform::SceneObject& art = stick->transform().children().front()->sceneObject();
  for (platform::Image* image : art.GetComponentsInChildren<platform::Image>(true))
    if (image->enabled()) image->SetEnabled(false);
}

void MenuGame::Display() {
  AMenu::Display();
  Game* g = game().Get();
  if (SummonManager* summon = g ? g->summonManager.Get() : nullptr) summon->HideFinoNameAndIndex();
  _racedDino = nullptr;
  // A flyer that died, or a back press, within the hint's seconds dropped the wait that hides it
  // (the menu was hidden): a new level must not start with it on screen.
  if (platform::SceneObject* hint = tutoFly.Get()) hint->SetActive(false);
  if (platform::Button* b = bCreateDino.Get()) HideBt(*b);
  if (platform::Button* b = bRace.Get()) HideBt(*b);
  ShowButtonBanner();
  if (platform::SceneObject* h = highlightHolder.Get()) h->SetActive(true);
}

void MenuGame::ShowCreateDinoButton() {
  if (platform::Button* b = bCreateDino.Get()) ScaleUp(*b, platform::Vec3(1));
}

void MenuGame::ShowRaceButton() {
  if (platform::Button* b = bRace.Get()) ScaleUp(*b, platform::Vec3(1));
}

void MenuGame::HideBt(platform::Button& bt) {
  platform::Transform& t = bt.transform();
  // A scale-up still running from the previous level would bring the button back.
  platform::KillTweens(t);
  t.SetLocalScale(platform::Vec3(0));
}

void MenuGame::ScaleUp(platform::Button& bt, platform::Vec3 scale) {
  platform::Transform& t = bt.transform();
  // The newest request wins: an older scale or punch must not finish over it.
  platform::KillTweens(t);
  platform::TweenScale(t, scale, SCALE_UP_DURATION).SetEase(platform::Ease::Linear).OnComplete([&t] {
    platform::PunchScale(t, platform::Vec3(0.25f), SCALE_UP_DURATION, 1, 1.0f);
  });
}

void MenuGame::ShowButtonBanner() {
  platform::Transform* banner = buttonsBannerHolder.Get();
  if (!banner) return;
  // A fold still running from the previous level would fold the new bar.
  platform::KillTweens(*banner);
  platform::Vec3 s = banner->localScale();
  s.y = 1;
  banner->SetLocalScale(s);
}

void MenuGame::HideButtonsBanner() {
  platform::Transform* banner = buttonsBannerHolder.Get();
  if (!banner) return;
  platform::Vec3 s = banner->localScale();
  s.y = 0;
  platform::TweenScale(*banner, s, BANNER_FOLD_DURATION).SetEase(platform::Ease::InBack);
}

void MenuGame::DeActivateAllHighlighters() {
  for (const auto& h : allHighlightHolders)
    if (platform::SceneObject* o = h.Get()) o->SetActive(false);
}

void MenuGame::ActivateHighlighter(int index) {
  DeActivateAllHighlighters();
  platform::Transform* parent = highlightHoldersParent.Get();
  if (!parent) return;
  const auto& markers = parent->children();
  if (index < 0 || static_cast<std::size_t>(index) >= markers.size()) {
    platform::LogLine("[MenuGame] no highlight marker number ", index, " under ", parent->sceneObject().name);
    return;
  }
  markers[static_cast<std::size_t>(index)]->sceneObject().SetActive(true);
}

void MenuGame::UnHighlightAllSelection() {
  for (const auto& e : dnaElementsBt)
    if (DnaElementBt* bt = e.Get()) bt->UnhighlightSelection();
}

Joystick* MenuGame::RaceStick() const {
  return joystick.Get();
}

void MenuGame::OnCreateDino() {
  HideButtonsBanner();
  if (platform::Button* b = bCreateDino.Get()) ScaleUp(*b, platform::Vec3(0));
  Game* g = game().Get();
  SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  if (Dna* dna = summon ? summon->currentDna.Get() : nullptr) dna->Accelerate();
  if (platform::SceneObject* h = highlightHolder.Get()) h->SetActive(false);
}

void MenuGame::OnRace() {
  Game* g = game().Get();
  SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  Player* p = player().Get();
  // Only a live summon that has not raced yet starts a run: a second press would take off again
  // and revive a dinosaur that died in between.
  if (!dino || !p || p->isAlive || _racedDino.Get() == dino) return;
  _racedDino = dino;
  p->SetDinoToPlayer();
  if (platform::Button* b = bRace.Get()) ScaleUp(*b, platform::Vec3(0));
  summon->HideFinoNameAndIndex();
  p->SetPlayerAlive();
  // The calls above may end the summon; its type is read only while it lives.
  Dino* raced = _racedDino.Get();
  if (!raced || raced->dinoType != DinoType::Fly) return;
  platform::SceneObject* hint = tutoFly.Get();
  if (!hint) return;
  hint->SetActive(true);
  InvokeCallback(TUTO_FLY_DURATION, [h = tutoFly] {
    if (platform::SceneObject* o = h.Get()) o->SetActive(false);
  });
}

}  // namespace game
