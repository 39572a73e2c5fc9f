/*
 * Ends the run when the player's collider enters something tagged "Obstacle", handing Player::Die
 * the cause found by DeathCauseOf and the name of the object touched. The reflected stats play no
 * part in that decision.
 */
#include "run/dino_behavior_controller.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "run/hazard.h"
#include "run/player.h"

namespace game {

void DinoBehaviorController::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "resistance", resistance);
  Field(v, "health", health);
  Field(v, "force", force);
  Field(v, "stamina", stamina);
  Field(v, "breaker", breaker);
}

void DinoBehaviorController::OnTriggerEnter(platform::Collider& other) {
  if (!other.sceneObject().CompareTag("Obstacle")) return;
  // The player ignores a death while it is not alive, so repeated contacts are harmless.
  Player* p = player().Get();
  if (!p) return;
  // Die is called either way; this test only keeps contacts after a death or a finished run out of
  // the log.
  if (p->isAlive && !p->runEnded())
    platform::LogLine("[DinoBehaviorController] ", other.sceneObject().name, " is deadly: the run ends");
  p->Die(DeathCauseOf(other.sceneObject()), other.sceneObject().name);
}

}  // namespace game
