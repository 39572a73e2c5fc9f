/*
 * Follows the player's run from the fixed step and plays an earlier one back in the late update.
 * The fixed step notices where a run starts and ends, feeds the recorder, and saves once the game
 * reaches Win. Recording and playback share _raceTime, which BeginRace zeroes and only running
 * fixed steps advance. BeginRace also captures level, map, dino and skin, so that SaveIfBest later
 * writes what the race was started with.
 */
#include "run/ghost_runner.h"

#include "base/data_manager.h"
#include "base/game_flow.h"
#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "run/mvt_controller.h"
#include "run/obstacle.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/dino_model.h"
#include "summon/summon_manager.h"

namespace game {

void GhostRunner::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "tint", tint);
  Field(v, "glow", glow);
}

void GhostRunner::CheckContent(platform::ContentChecks& checks) const {
  // Written as a negated range so that a NaN alpha is refused too.
  if (!(tint.a > 0.0f && tint.a <= 1.0f))
    checks.Error("tint", "expected an opacity (alpha) above 0 and at most 1, got " + std::to_string(tint.a));
}

void GhostRunner::OnFixedUpdate() {
  const GameFlow* g = GameFlow::Registered();
  const Player* p = player().Get();
  const MvtController* mvt = p ? p->playerMvtController.Get() : nullptr;
  // The finish line clears canMove at the crossing, so the run stops there and the wait before the
  // win is not counted in its time.
  const bool running =
      _allowed && g && g->state() == States::Playing && p && p->isAlive && mvt && mvt->canMove;
  if (running && !_running) BeginRace();
  if (!running && _running) EndRace();
  _running = running;
  // The win comes some steps after EndRace has set _finished; _saved limits this to one attempt
  // per race.
  if (g && g->state() == States::Win && _finished && !_saved) SaveIfBest();
  if (!running) return;
  // The pose before this step's physics, at the race time the step starts.
  GhostPose pose;
  pose.position = mvt->transform().position();
  pose.rotation = mvt->transform().rotation();
  if (const platform::Animator* a = mvt->animator.Get()) {
    if (a->GetBool("Moving")) pose.flags |= GHOST_MOVING;
    if (a->GetBool("RunFast")) pose.flags |= GHOST_RUN_FAST;
  }
  // Recorded before the clock advances, so the first pose of a race lies at time 0.
  _recorder.Record(_raceTime, pose);
  _raceTime += platform::Time::fixedDeltaTime();
}

void GhostRunner::OnLateUpdate() {
  platform::SceneObject* ghost = _ghost.Get();
  if (!ghost || !_best) return;
  const GameFlow* g = GameFlow::Registered();
  if (!g || g->state() != States::Playing || !ShowGhosts()) {
    // Out of the race (or switched off): the ghost goes with the level's Trash, or now.
    scene().Destroy(ghost);
    _ghost = nullptr;
    return;
  }
  // After the run ends _raceTime stands still, so the ghost holds its place until the state leaves
  // Playing.
  const GhostPose pose = _best->At(static_cast<float>(_raceTime));
  ghost->transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (platform::Animator* a = _ghostAnimator.Get()) {
    a->SetBool("Moving", (pose.flags & GHOST_MOVING) != 0);
    a->SetBool("RunFast", (pose.flags & GHOST_RUN_FAST) != 0);
  }
}

bool GhostRunner::ShowGhosts() const {
  KVManager* root = kvManager().Get();
  KVDataManager* settings = root ? root->dataManager.Get() : nullptr;
  return !settings || settings->GetGhosts();
}

const Dino* GhostRunner::CurrentTemplate() const {
  const GameFlow* g = GameFlow::Registered();
  const SummonManager* summon = g ? g->Summons() : nullptr;
  const Dino* current = summon ? summon->currentDino.Get() : nullptr;
  if (!current) return nullptr;
  // The current dinosaur is a copy and not itself in the roster, so its template is found by the
  // inventory index they share.
  for (const auto& d : summon->allDinos)
    if (const Dino* t = d.Get(); t && t->dinoInventoryIndex == current->dinoInventoryIndex) return t;
  return nullptr;
}

void GhostRunner::BeginRace() {
  _recorder.Clear();
  _raceTime = 0.0;
  _finished = false;
  _saved = false;
  // Cleared before the early return below, so a race without a usable folder, level or map never
  // keeps the previous race's ghost track.
  _best.reset();
  DataManager* data = dataManager().Get();
  const Dino* dino = CurrentTemplate();
  const GameFlow* g = GameFlow::Registered();
  const SummonManager* summon = g ? g->Summons() : nullptr;
  // The level on screen is a copy of its template and keeps its name ("Map3").
  const platform::Transform* level = g ? g->LevelRoot() : nullptr;
  _level = data ? data->GetLevel() : 0;
  _map = level ? level->sceneObject().name : "";
  _dino = dino ? platform::Resources::PathOf(&dino->sceneObject()) : "";
  _skin = summon && summon->currentDino ? static_cast<std::int32_t>(summon->currentDino->bodyTexture) : 0;
  if (_dataFolder.empty() || _level < 1 || _map.empty()) return;
  _best = LoadGhost(GhostFileName(_dataFolder, _level), _level, _map);
  // The track is loaded even with ghosts switched off, because SaveIfBest needs its finish time to
  // compare against.
  if (_best && ShowGhosts()) SpawnGhost(*_best);
}

void GhostRunner::EndRace() {
  const Player* p = player().Get();
  // Only a run that crossed the finish line is a run to beat; a death is none.
  _finished = p && p->runEnded();
  if (_finished) _finishTime = static_cast<float>(_raceTime);
}

void GhostRunner::SaveIfBest() {
  // Set before the checks, so a run that is not worth saving, or a write that fails, is not tried
  // again on every step of the Win state.
  _saved = true;
  if (_dataFolder.empty() || _map.empty() || _dino.empty() || _recorder.samples().empty()) return;
  // A tie keeps the older ghost: 20.0 s against a stored 20.0 s writes nothing.
  if (_best && _best->finishTime <= _finishTime) return;
  GhostTrack track;
  track.level = _level;
  track.map = _map;
  track.dino = _dino;
  track.skin = _skin;
  track.finishTime = _finishTime;
  track.samples = _recorder.samples();
  SaveGhost(GhostFileName(_dataFolder, _level), track);
}

void GhostRunner::SpawnGhost(const GhostTrack& track) {
  // The body comes from the track's own dino path, which may differ from the dinosaur racing now.
  // A path that gives no Dino means no ghost.
  const platform::SceneObject* original = platform::Resources::LoadTemplate(track.dino);
  const Dino* dino = original ? original->GetComponent<Dino>() : nullptr;
  const GameFlow* g = GameFlow::Registered();
  platform::Transform* trash = g ? g->LevelTrash() : nullptr;
  if (!dino || !trash) return;
  // Built inactive, so that no hook of the copy runs before it is made a ghost.
  platform::SceneObject* holder = scene().CreateObject("Ghost", trash);
  holder->SetActive(false);
  platform::SceneObject* body = SpawnDinoModel(scene(), *dino, holder->transform());
  if (!body) {
    scene().Destroy(holder);
    return;
  }
  const auto skin = static_cast<std::size_t>(track.skin);
  for (platform::SkinnedMeshRenderer* r :
       body->GetComponentsInChildren<platform::SkinnedMeshRenderer>(true)) {
    platform::Material* m = r->material();
    if (!m) continue;
    // The index comes from a file, so it is checked against this dinosaur's list; without a
    // matching skin the material keeps its texture.
    if (skin < dino->skin.size() && dino->skin[skin]) m->SetMainTexture(dino->skin[skin].Shared());
    Obstacle::ToFadeMode(*m);
    m->SetColor(tint);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", glow);
  }
  _ghostAnimator = body->GetComponentInChildren<platform::Animator>(true);
  // Placed on the first sample before it is activated, so the ghost does not show up at the
  // holder's default position.
  const GhostPose start = track.At(0.0f);
  holder->transform().SetPositionAndRotation(start.position, start.rotation);
  holder->SetActive(true);
  // Assigned last: every early return above leaves _ghost as it was, and OnLateUpdate has no
  // half-built body to move.
  _ghost = holder;
}

}  // namespace game
