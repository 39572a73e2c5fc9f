#pragma once
// FinishLine: the end of the course. Its ring spins; the player's first crossing lets the
// confetti go, freezes the dinosaur and wins the level one second later. The run is over from
// the crossing on: a hazard touched during that second does not turn the win into a loss.

#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

class FinishLine : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "FinishLine";

  platform::Ref<platform::Transform> torus;
  /// The ring's spin, degrees per second.
  float speed = 0;
  std::vector<platform::Ref<platform::SceneObject>> confettis;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnUpdate() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void ActivateConfetti();

  bool isTriggered() const { return _isTriggered; }

 private:
  bool _isTriggered = false;
};

}  // namespace game
