/*
 * Kills the player as Drowned when it enters the volume with a dinosaur that does not swim.
 */
#include "run/water.h"

#include "base/game_flow.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

void Water::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
}

void Water::OnTriggerEnter(platform::Collider& other) {
  platform::DevLogLine("-------- Triggred !! ");
  platform::DevLogLine(other.sceneObject().name);
  if (!other.CompareTag("Player") || _isTriggered) return;
  GameFlow* g = GameFlow::Registered();
  SummonManager* summon = g ? g->Summons() : nullptr;
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  // A swimmer leaves _isTriggered unset, so a later entry with another type still drowns. Having
  // no current dinosaur counts as unable to swim.
  if (dino && dino->dinoType == DinoType::Swim) return;
  _isTriggered = true;
  if (Player* p = player().Get()) p->Die(DeathCause::Drowned);
}

}  // namespace game
