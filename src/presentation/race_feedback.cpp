/*
 * Watches the player, the level and the boost once a frame, in OnLateUpdate, and turns changes in
 * them into camera, overlay and animation effects. A jump in the boost starts a kick, which a
 * countdown plays out; the first frame of a death starts the push and the slow motion. Camera
 * values are worked out from the bases that OnStart stores, and are written just while the camera
 * still holds this component's last value. A new level or the home state goes through Settle,
 * which undoes what is in progress.
 */
#include "presentation/race_feedback.h"

#include <algorithm>
#include <cmath>

#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/view/camera.h"
#include "platform/view/virtual_camera.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/cam.h"
#include "run/mvt_controller.h"
#include "run/player.h"

namespace game {
namespace {
// A boost that grows by more than this between two frames came from a hoop: frames only ever
// take a frame's time off it.
constexpr float BOOST_STEP = 0.5f;
// A kick's sound: at most one pop per hoop.
constexpr float POP_REPEAT = 0.1f;
}  // namespace

void RaceFeedback::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "speedLines", speedLines);
  Field(v, "speedLinesAlpha", speedLinesAlpha);
  Field(v, "fovKick", fovKick);
  Field(v, "kickSeconds", kickSeconds);
  Field(v, "slowMotion", slowMotion);
  Field(v, "pushShare", pushShare);
  Field(v, "pushSeconds", pushSeconds);
}

platform::Camera* RaceFeedback::SceneCamera() const {
  Cam* rig = cam().Get();
  return rig ? rig->kvCamera.Get() : nullptr;
}

platform::FramingBody* RaceFeedback::FollowBody() const {
  Cam* rig = cam().Get();
  platform::VirtualCamera* follow = rig ? rig->vCamFollow.Get() : nullptr;
  return follow ? follow->sceneObject().GetComponent<platform::FramingBody>() : nullptr;
}

bool RaceFeedback::Reduced() const {
  return KVManager::MotionReduced(kvManager().Get());
}

void RaceFeedback::OnStart() {
  KVBehaviour::OnStart();
  if (platform::Camera* c = SceneCamera()) _baseFov = _writtenFov = c->fieldOfView;
  if (platform::FramingBody* b = FollowBody()) _baseDistance = _writtenDistance = b->cameraDistance;
  _haveBase = true;
  if (platform::Image* lines = speedLines.Get()) {
    lines->color.a = 0;
    lines->raycastTarget = false;
  }
}

// Example with 0.7 seconds: the curve reaches 1 at t = 0.175, is back to 0.5 at 0.4375 and is 0
// from 0.7 on. Both pieces give 1 where they meet, so the view doesn't jump.
float RaceFeedback::KickCurve(float t, float seconds) {
  if (!(seconds > 0) || t <= 0 || t >= seconds) return 0;
  const float x = t / seconds;
  // A quarter of the kick to widen, the rest to come back.
  constexpr float RISE = 0.25f;
  if (x < RISE) return std::sin(x / RISE * 1.5707964f);
  const float fall = (x - RISE) / (1 - RISE);
  return 0.5f * (1 + std::cos(fall * 3.1415927f));
}

void RaceFeedback::Kick() {
  // A second hoop during a kick starts the countdown afresh instead of adding to it.
  _kickLeft = kickSeconds;
  if (KVManager* root = kvManager().Get())
    if (SoundManager* sound = root->soundManager.Get()) sound->PlayEffect(BOOST_CLIP, 1, 1, "", POP_REPEAT);
}

void RaceFeedback::Settle() {
  _kickLeft = 0;
  if (platform::Image* lines = speedLines.Get()) lines->color.a = 0;
  if (!_haveBase) return;
  // Exact comparison works here because the same float was stored and is read back; a difference
  // means another writer, whose value stays.
  if (platform::Camera* c = SceneCamera(); c && c->fieldOfView == _writtenFov) c->fieldOfView = _baseFov;
  if (platform::FramingBody* b = FollowBody(); b && b->cameraDistance == _writtenDistance)
    b->cameraDistance = _baseDistance;
  _writtenFov = _baseFov;
  _writtenDistance = _baseDistance;
  if (platform::Animator* a = _slowed.Get()) a->speed = 1;
  _slowed.Reset();
}

void RaceFeedback::OnLateUpdate() {
  Game* g = game().Get();
  Player* p = player().Get();
  MvtController* body = p ? p->playerMvtController.Get() : nullptr;
  if (!g || !p || !body) return;

  // A new level (or home): everything back as authored.
  const void* level = g->map().Get();
  if (level != _level || g->state() == States::Home) {
    if (_raced || _deathSeen || _kickLeft > 0) Settle();
    _level = level;
    _raced = _deathSeen = false;
    // Taking the current boost as the baseline keeps one left over between levels from looking
    // like growth.
    _lastBoost = body->boostDuration();
    return;
  }
  if (p->isAlive) _raced = true;

  const float boost = body->boostDuration();
  if (_raced && p->isAlive && boost > _lastBoost + BOOST_STEP) Kick();
  _lastBoost = boost;

  const float dt = platform::Time::deltaTime();
  if (_kickLeft > 0) {
    // Stopping exactly at 0 lets the last pass write alpha 0 and a widening of 0, so a kick that
    // runs out needs no call to Settle.
    _kickLeft = std::max(0.0f, _kickLeft - dt);
    const float t = kickSeconds - _kickLeft;
    if (platform::Image* lines = speedLines.Get())
      lines->color.a = speedLinesAlpha * (kickSeconds > 0 ? _kickLeft / kickSeconds : 0.0f);
    platform::Camera* c = SceneCamera();
    // Someone else's field of view (a new camera set-up) is left alone.
    if (c && c->fieldOfView == _writtenFov && !Reduced()) {
      _writtenFov = _baseFov + fovKick * KickCurve(t, kickSeconds);
      c->fieldOfView = _writtenFov;
    }
  }

  const bool dead = _raced && !p->isAlive && !p->runEnded();
  if (dead && !_deathSeen) {
    _deathSeen = true;
    _pushElapsed = 0;
    if (!Reduced()) {
      platform::Animator* a = body->animator.Get();
      if (a) {
        // _deathSeen lets this run once a death; multiplied each frame, the pace would go 0.3,
        // 0.09 and on towards a standstill.
        a->speed *= slowMotion;
        _slowed = a;
      }
    }
  }
  if (_deathSeen && !Reduced()) {
    platform::FramingBody* b = FollowBody();
    _pushElapsed = std::min(pushSeconds, _pushElapsed + dt);
    if (b && b->cameraDistance == _writtenDistance) {
      const float x = pushSeconds > 0 ? _pushElapsed / pushSeconds : 1.0f;
      // Quick at first, then slowing. Halfway through the default push eased is 0.75, which gives
      // 0.7 of the base distance; at the end it is 1 and gives 0.6.
      const float eased = 1 - (1 - x) * (1 - x);
      _writtenDistance = _baseDistance * (1 - (1 - pushShare) * eased);
      b->cameraDistance = _writtenDistance;
    }
  }
}

}  // namespace game
