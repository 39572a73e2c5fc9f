/*
 * Measures how far the player's body has come along Z and shows it as a filled bar with a moving
 * icon. OnEnable hides the bar; OnLateUpdate waits for a living player, lets StartRace record the
 * level, the start and the finish, and from then on updates the share each frame. A change of
 * level sends it back to waiting. The share is held in _reached, apart from the images, so it
 * outlives the hidden bar.
 */
#include "presentation/race_progress.h"

#include <algorithm>

#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/content/content_checks.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "run/finish_line.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

void RaceProgress::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "bar", bar);
  Field(v, "track", track);
  Field(v, "fill", fill);
  Field(v, "marker", marker);
  Field(v, "markerIcon", markerIcon);
  Field(v, "iconWalk", iconWalk);
  Field(v, "iconFly", iconFly);
  Field(v, "iconSwim", iconSwim);
  Field(v, "iconBreaker", iconBreaker);
}

void RaceProgress::CheckContent(platform::ContentChecks& checks) const {
  if (!iconWalk || !iconFly || !iconSwim || !iconBreaker)
    checks.Error("",
                 "expected an icon for every kind of dinosaur (iconWalk, iconFly, iconSwim, iconBreaker)");
}

// From 10 to 210, z = 60 gives 0.25; positions before the start give 0 and those past the finish
// 1.
float RaceProgress::CourseShare(float startZ, float finishZ, float z) {
  const float length = finishZ - startZ;
  if (!(length > 0)) return 0;
  return std::clamp((z - startZ) / length, 0.0f, 1.0f);
}

const platform::AssetRef<platform::Sprite>& RaceProgress::IconOf(const Dino& dino) const {
  // The type decides first, so a flyer or swimmer that can break walls keeps its own kind's icon.
  if (dino.dinoType == DinoType::Fly) return iconFly;
  if (dino.dinoType == DinoType::Swim) return iconSwim;
  return dino.canDestroyWall ? iconBreaker : iconWalk;
}

void RaceProgress::OnEnable() {
  KVBehaviour::OnEnable();
  // The in-game menu shows at the start of each level: the bar waits for the race.
  Wait();
}

void RaceProgress::Wait() {
  _racing = false;
  _map = nullptr;
  if (platform::SceneObject* b = bar.Get()) b->SetActive(false);
}

void RaceProgress::StartRace() {
  Game* g = game().Get();
  const Player* p = player().Get();
  const MvtController* body = p ? p->playerMvtController.Get() : nullptr;
  const Map* map = g ? g->map().Get() : nullptr;
  // Returns before _racing is set, so OnLateUpdate tries again next frame when the body or the
  // level isn't there yet.
  if (!body || !map) return;
  _racing = true;
  _map = map;
  _reached = 0;
  _startZ = body->transform().position().z;
  // No finish line (a test course): the bar shows no way along it.
  const FinishLine* finish = map->sceneObject().GetComponentInChildren<FinishLine>();
  // A finish equal to the start makes a course of no length, so CourseShare stays at 0 and an
  // ended run doesn't fill the bar.
  _finishZ = finish ? finish->transform().position().z : _startZ;
  const SummonManager* summon = g->summonManager.Get();
  const Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (platform::Image* icon = markerIcon.Get(); icon && dino) icon->sprite = IconOf(*dino);
  if (platform::SceneObject* b = bar.Get()) b->SetActive(true);
  Show(0);
}

void RaceProgress::OnLateUpdate() {
  Game* g = game().Get();
  const Player* p = player().Get();
  if (!g || !p) return;
  if (_racing && g->map().Get() != _map) Wait();  // a new level came in under the menu
  if (!_racing) {
    if (!p->isAlive) return;
    StartRace();
    if (!_racing) return;
  }
  const MvtController* body = p->playerMvtController.Get();
  // Until the end of the run: a death or the finish freezes the share where it came.
  if (body && p->isAlive && !p->runEnded())
    _reached = std::max(_reached, CourseShare(_startZ, _finishZ, body->transform().position().z));
  // An ended run counts as the whole course, even where the body stopped short of the line's Z.
  if (body && p->runEnded() && _finishZ > _startZ) _reached = 1;
  Show(_reached);
}

void RaceProgress::Show(float share) {
  if (platform::Image* f = fill.Get()) f->fillAmount = share;
  platform::RectTransform* t = track.Get();
  platform::RectTransform* m = marker.Get();
  if (!t || !m) return;
  const float width = t->rect().width;
  const platform::Vec2 at = m->anchoredPosition();
  if (at.x != share * width) m->SetAnchoredPosition({share * width, at.y});
}

}  // namespace game
