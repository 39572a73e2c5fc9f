#pragma once
// DinoBehaviorController: on the player's collider object. Holds the running dinosaur's combat
// stats (overwritten at the start of each race) and kills the dinosaur on any "Obstacle" contact.

#include "base/kv_behaviour.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
}  // namespace platform

namespace game {

class DinoBehaviorController : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "DinoBehaviorController";

  float resistance = 0;
  float health = 0;
  float force = 0;
  float stamina = 0;
  /// Kept for the content; nothing sets or reads it.
  bool breaker = false;

  void Reflect(platform::FieldVisitor& v) override;
  void OnTriggerEnter(platform::Collider& other) override;
  /// Nothing to undo: the stats are overwritten at the start of every race.
  void Reset() {}
};

}  // namespace game
