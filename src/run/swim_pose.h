#pragma once
// SwimPose: on a water volume, a swimmer crossing it rides low in the water, its body sunk below
// the surface while the player is over the volume's box and back up when it leaves. Looks only:
// the player's collider and rigid body, and so the race, stay as they are.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace game {

class SwimPose : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "SwimPose";
  /// Metres the swimmer's body sits below where it rides on land.
  float sink = 0.45f;
  /// Metres a second the body goes down into the water and comes back up.
  float sinkSpeed = 2.5f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnLateUpdate() override;

 private:
  platform::Ref<platform::Transform> _body;     // the swimmer's model, below the controller
  platform::Ref<platform::Transform> _swimmer;  // the player's collider that came in
  bool _wasOver = false;                        // the swimmer has been over the box
};

}  // namespace game
