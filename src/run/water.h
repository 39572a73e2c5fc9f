#pragma once
// Water: a trigger volume that drowns every dinosaur that cannot swim, once per volume.

#include "base/kv_behaviour.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
}  // namespace platform

namespace game {

class Water : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Water";

  void Reflect(platform::FieldVisitor& v) override;
  void OnTriggerEnter(platform::Collider& other) override;

  /// The water has drowned a dinosaur and is inert for the rest of the level.
  bool isTriggered() const { return _isTriggered; }

 private:
  bool _isTriggered = false;
};

}  // namespace game
