#pragma once
// Hoop: a pulsing ring that boosts the player's dinosaur every time it passes through. The
// pulse tweens the root to an absolute scale, so a hoop is sized by its children.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace game {

class Hoop : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Hoop";

  /// Inactive until the hoop is passed.
  platform::Ref<platform::SceneObject> confetti;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
