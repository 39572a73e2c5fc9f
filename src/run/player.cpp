#include "run/player.h"

#include "run/dino_behavior_controller.h"
#include "run/mvt_controller.h"
#include "summon/dino.h"

namespace game {

void Player::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "playerMvtController", playerMvtController);
  Field(v, "dinoBehaviorController", dinoBehaviorController);
  Field(v, "isAlive", isAlive);
  Field(v, "dnaSpawnPosition", dnaSpawnPosition);
  Field(v, "currentColor", currentColor);
  Field(v, "availableColors", availableColors);
  Field(v, "the2022Colors", the2022Colors);
}

// SKELETON: bodies to be written.
void Player::OnCreate() {
  KVBehaviour::OnCreate();
}
void Player::Reset() {}
void Player::SetDinoToPlayer() {}
void Player::SetUpPlayerDinoStats(Dino&) {}
void Player::SetPlayerAlive() {}
void Player::Die() {}
int Player::PaletteSlot(const platform::Color&) const {
  return -1;
}

}  // namespace game
