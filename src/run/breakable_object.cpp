/*
 * Breaks a wall when a dinosaur able to destroy walls enters its trigger. One pass through
 * OnTriggerEnter disables the solid part, swaps the whole mesh for an instance of the fractures,
 * plays the effects, throws the pieces and finally raises the break event. Missing references skip
 * their own step and leave the rest running. The pieces outlive that call: each shrinks in a tween
 * that destroys it at the end.
 */
#include "run/breakable_object.h"

#include <vector>

#include "base/game_flow.h"
#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/transform_tweens.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "publisher/vibration_manager.h"
#include "run/cam.h"
#include "run/dino_behavior_controller.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

namespace {
constexpr float REPEAT = 0.03f;  // seconds between two plays of the same sound or impact
// Also the lifetime of a piece, since the end of the shrink destroys it.
constexpr float SHRINK_SECONDS = 1;
}  // namespace

void BreakableObject::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "fracturesPrefab", fracturesPrefab);
  Field(v, "fractureMesh", fractureMesh);
  Field(v, "wallObstacle", wallObstacle);
}

void BreakableObject::CheckContent(platform::ContentChecks& checks) const {
  if (!fracturesPrefab) checks.Error("fracturesPrefab", "not set: the wall bursts into no pieces");
  if (!fractureMesh) checks.Error("fractureMesh", "not set: no whole wall is shown before it bursts");
  if (!wallObstacle) checks.Error("wallObstacle", "not set: the wall stops nothing and is never cleared");
}

void BreakableObject::OnStart() {
  if (platform::SceneObject* mesh = fractureMesh.Get()) mesh->SetActive(true);
}

void BreakableObject::OnTriggerEnter(platform::Collider& other) {
  // The collider only shows that a dinosaur arrived; whether it can break walls is read from the
  // summon manager's current dinosaur.
  if (!other.sceneObject().GetComponent<DinoBehaviorController>()) return;
  GameFlow* g = GameFlow::Registered();
  SummonManager* summon = g ? g->Summons() : nullptr;
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  // The flag is set only after this test, so a dinosaur without the ability does not use the wall
  // up, and a breaker's later entry still works. Once set, further colliders cannot burst it
  // again.
  if (!dino || !dino->canDestroyWall || _isActivated) return;
  _isActivated = true;

  // The solid part first: its own contact with the breaker may be waiting in this very step's
  // events, and destruction only happens at the end of the frame.
  if (platform::SceneObject* wall = wallObstacle.Get()) wall->SetActive(false);
  platform::LogLine("[BreakableObject] ", sceneObject().name, " bursts");

  if (Player* p = player().Get()) {
    if (MvtController* mc = p->playerMvtController.Get()) {
      if (platform::Animator* a = mc->animator.Get()) a->SetTrigger("Attack");
    }
  }
  if (platform::SceneObject* mesh = fractureMesh.Get()) mesh->SetActive(false);

  platform::SceneObject* pieces = nullptr;
  if (const platform::SceneObject* prefab = fracturesPrefab.Get())
    pieces = scene().Instantiate(*prefab, &transform());

  if (KVManager* kv = kvManager().Get()) {
    // The pitch varies so that walls broken in a row do not sound alike. The throttle is shared
    // through the manager: after a burst at 5.00, another wall's sound is dropped until 5.03.
    if (SoundManager* sound = kv->soundManager.Get())
      sound->PlayEffect(sounds::WALL_BREAK, 1, platform::Random::Range(0.8f, 1.2f), "", REPEAT);
    if (VibrationManager* vibration = kv->vibrationManager.Get()) vibration->HeavyImpact(REPEAT, "");
  }
  if (Cam* c = cam().Get()) c->ShakeCamHeavy();

  if (pieces) {
    const std::vector<platform::Transform*> kids = pieces->transform().children();
    for (platform::Transform* child : kids) {
      platform::SceneObject& piece = child->sceneObject();
      if (platform::Rigidbody* rb = piece.GetComponent<platform::Rigidbody>()) {
        // Physics ignores forces on a kinematic body, so this has to come before the AddForce
        // calls.
        rb->isKinematic = false;
        // World axes, not the wall's: the pieces fly down the course and up.
        rb->AddForce(platform::axis::kForward * static_cast<float>(platform::Random::Range(350, 1500)));
        rb->AddForce(platform::axis::kUp * static_cast<float>(platform::Random::Range(150, 450)));
        rb->AddForce({static_cast<float>(platform::Random::Range(-60, 60)), 0, 0});
      }
      // The tween ends a second later, when the piece may already be gone with its wall, so the
      // callback holds a reference it can test instead of a plain pointer.
      platform::Ref<platform::SceneObject> pieceRef(&piece);
      platform::Scene* s = &scene();
      // A piece without a rigid body gets no push but still shrinks and is removed.
      platform::TweenScale(*child, {0.1f, 0.1f, 0.1f}, SHRINK_SECONDS).OnComplete([s, pieceRef] {
        if (platform::SceneObject* o = pieceRef.Get()) s->Destroy(o);
      });
    }
  }
  if (platform::SceneObject* wall = wallObstacle.Get()) scene().Destroy(wall);
  // Raised last, so listeners find the wall already marked as activated, its solid part off and
  // its pieces in flight.
  _onBreak.Raise();
}

}  // namespace game
