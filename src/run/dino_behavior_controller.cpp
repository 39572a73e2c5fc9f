#include "run/dino_behavior_controller.h"

#include "platform/physics/collider.h"

namespace game {

void DinoBehaviorController::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "resistance", resistance);
  Field(v, "health", health);
  Field(v, "force", force);
  Field(v, "stamina", stamina);
}

// SKELETON: body to be written.
void DinoBehaviorController::OnTriggerEnter(platform::Collider&) {}

}  // namespace game
