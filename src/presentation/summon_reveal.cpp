/*
 * Watches the summon manager's current dinosaur in each late update and, when a new one appears
 * before the race, starts its moment through Begin. From there OnLateUpdate moves the phase from
 * Close to Swing to Off, and End is the way out of Close, by a swing or by a cut. The camera is
 * moved through WriteDistance alone, which relies on OnStart having recorded the starting
 * distance. `_turned` remembers whether this moment changed the view, so that End knows what to
 * put back.
 */
#include "presentation/summon_reveal.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/data_manager.h"
#include "frame/game.h"
#include "platform/anim/animator.h"
#include "platform/core/input.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "platform/view/virtual_camera.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/text_pattern.h"
#include "run/cam.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/matching.h"
#include "summon/summon_manager.h"

namespace game {
namespace {
// Half a turn about the vertical: the model faces back along the course, towards the camera.
const platform::Quat FACING_CAMERA{0, 0, 1, 0};
// The scalar part comes first, so this is no rotation at all.
const platform::Quat FACING_COURSE{1, 0, 0, 0};

// Ease in and out: the slope is zero at both ends. 0.25 gives 0.0625 * 2.5 = 0.156 and 0.5 gives
// 0.5; the clamp keeps a time that overran its duration at 1.
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}
}  // namespace

void SummonReveal::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "card", card);
  Field(v, "tKind", tKind);
  Field(v, "tFound", tFound);
  Field(v, "badgeNew", badgeNew);
  Field(v, "holdSeconds", holdSeconds);
  Field(v, "swingSeconds", swingSeconds);
  Field(v, "turnSeconds", turnSeconds);
  Field(v, "closeDistance", closeDistance);
  Field(v, "roarAt", roarAt);
}

// Looked up afresh at each call and null when any link is absent, so callers test the result.
platform::FramingBody* SummonReveal::FollowBody() const {
  Cam* rig = cam().Get();
  platform::VirtualCamera* follow = rig ? rig->vCamFollow.Get() : nullptr;
  return follow ? follow->sceneObject().GetComponent<platform::FramingBody>() : nullptr;
}

bool SummonReveal::Reduced() const {
  return KVManager::MotionReduced(kvManager().Get());
}

std::string SummonReveal::Say(const std::string& key) const {
  return KVManager::Text(kvManager().Get(), key);
}

void SummonReveal::OnStart() {
  KVBehaviour::OnStart();
  // The base is measured once, before any close view, and is what the swing returns to. Setting
  // `_written` to the same value lets the first WriteDistance pass its ownership test.
  if (platform::FramingBody* b = FollowBody()) _baseDistance = _written = b->cameraDistance;
  if (platform::SceneObject* c = card.Get()) c->SetActive(false);
}

// The way of moving is tested first: a flyer that can also break walls is still "DINO_FLY".
const char* SummonReveal::KindKey(const Dino& dino) {
  if (dino.dinoType == DinoType::Fly) return "DINO_FLY";
  if (dino.dinoType == DinoType::Swim) return "DINO_SWIM";
  return dino.canDestroyWall ? "DINO_BREAKER" : "DINO_WALK";
}

std::string SummonReveal::StatKey(int slot) {
  std::string key = StatName(slot);
  // The lambda takes an unsigned char because std::toupper is undefined for negative values.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

// The comparison is strict, so the lowest slot wins a tie: values 3, 5, 5, 1, 2 give slot 1.
std::string SummonReveal::StrengthKey(const Dino& dino) {
  int best = 0;
  for (int slot = 1; slot < 5; ++slot)
    if (dino.SkillValueOfSlot(slot) > dino.SkillValueOfSlot(best)) best = slot;
  return StatKey(best);
}

void SummonReveal::WriteDistance(float distance) {
  platform::FramingBody* b = FollowBody();
  // A distance someone else set meanwhile (a death's push) is theirs.
  if (!b || b->cameraDistance != _written) return;
  // Both take the same value, which is why the exact comparison above works. If 7.5 was written
  // and something else sets 12, later writes are skipped and 12 stays.
  b->cameraDistance = _written = distance;
}

void SummonReveal::Begin(Dino& dino, bool isNew, int found, int total) {
  _dino = &dino;
  _elapsed = 0;
  _roared = false;
  _phase = Phase::Close;
  if (platform::SceneObject* c = card.Get()) c->SetActive(true);
  if (platform::Text* t = tKind.Get())
    t->text = Say(KindKey(dino)) + "  \xC2\xB7  " + FillPattern(Say("GOOD_AT"), {Say(StrengthKey(dino))});
  if (platform::Text* t = tFound.Get())
    t->text = FillPattern(Say("FOUND_COUNT"), {std::to_string(found), std::to_string(total)});
  if (platform::SceneObject* b = badgeNew.Get()) b->SetActive(isNew);
  // The motion setting is read once per moment. End and the swing go by `_turned`, so flipping the
  // switch midway cannot leave the model half turned.
  _turned = !Reduced();
  if (_turned) {
    dino.transform().SetLocalRotation(FACING_CAMERA);
    WriteDistance(closeDistance);
  }
}

// Does nothing when no moment is on, so OnDisable may call it unconditionally. A moment without
// the turn has nothing to swing back and goes straight to Off.
void SummonReveal::End(bool cut) {
  if (_phase == Phase::Off) return;
  if (cut || !_turned) {
    if (Dino* d = _dino.Get(); d && _turned) d->transform().SetLocalRotation(FACING_COURSE);
    WriteDistance(_baseDistance);
    _phase = Phase::Off;
    _turned = false;
    return;
  }
  _phase = Phase::Swing;
  // `_elapsed` counts from the start of each phase, not from the summon.
  _elapsed = 0;
  _swingFrom = _written;
}

void SummonReveal::OnDisable() {
  // The menu hid (the level ended, or home): nothing of the moment stays.
  End(true);
  if (platform::SceneObject* c = card.Get()) c->SetActive(false);
  KVBehaviour::OnDisable();
}

void SummonReveal::OnLateUpdate() {
  Game* g = game().Get();
  SummonManager* summons = g ? g->summonManager.Get() : nullptr;
  Dino* summoned = summons ? summons->currentDino.Get() : nullptr;
  if (summoned && summoned != _seen.Get()) {
    // Recorded before the race test, so a dinosaur that arrives during the race does not get a
    // moment once the race is over.
    _seen = summoned;
    const Player* racer = player().Get();
    // A summon the race starts with at once (the development race) has no moment.
    if (!racer || !racer->isAlive) {
      std::vector<std::string> names;
      for (const platform::Ref<Dino>& d : summons->allDinos)
        if (d) names.push_back(d->dinoName);
      DataManager* data = dataManager().Get();
      // `g` needs no test here, since `summoned` was reached through it. The total counts only the
      // entries that are set.
      Begin(*summoned, g->lastSummonWasNew(), data ? data->CountFound(names) : 0,
            static_cast<int>(names.size()));
    }
  }
  const Player* p = player().Get();
  // The card goes with the name card when the race starts, however the moment ended.
  if (platform::SceneObject* c = card.Get(); c && c->activeSelf() && p && p->isAlive) c->SetActive(false);
  if (_phase == Phase::Off) return;
  // The dinosaur may be gone by now; End copes with that and still restores the camera.
  Dino* dino = _dino.Get();
  // The race press ends it at once: the race starts on the view it always had.
  if (!dino || (p && p->isAlive)) {
    End(true);
    return;
  }
  _elapsed += platform::Time::deltaTime();
  if (_phase == Phase::Close) {
    bool tapped = false;
    for (const platform::PointerEvent& e : platform::Input::FramePointerEvents())
      tapped = tapped || e.phase == platform::PointerPhase::Down;
    // Checked only in the Close phase: a tap at 0.2 s, before the default 0.35, ends the moment
    // without a roar.
    if (!_roared && _elapsed >= roarAt) {
      _roared = true;
      if (platform::Animator* a = dino->dino_Animator.Get()) a->SetTrigger("Attack");
    }
    if (tapped || _elapsed >= holdSeconds) End(false);
    return;
  }
  // Swinging out: the distance back to the race view, the model back to the course.
  const float x = swingSeconds > 0 ? _elapsed / swingSeconds : 1.0f;
  // With the default 0.45 s swing, 0.3 s gives x = 0.667 and Smooth 0.741: from 7.5 towards a base
  // of 12, the distance is 10.8.
  WriteDistance(_swingFrom + (_baseDistance - _swingFrom) * Smooth(x));
  const float turn = turnSeconds > 0 ? std::min(1.0f, _elapsed / turnSeconds) : 1.0f;
  dino->transform().SetLocalRotation(glm::slerp(FACING_CAMERA, FACING_COURSE, Smooth(turn)));
  // The two run side by side and both must finish; by default the turn is done 0.2 s before the
  // swing. Smooth holds at 1 past the end, so the last step lands on the base distance and the
  // course rotation.
  if (x >= 1 && turn >= 1) {
    _phase = Phase::Off;
    _turned = false;
  }
}

}  // namespace game
