#pragma once
// BreakableObject: a wall that a wall-breaking dinosaur smashes. Its trigger volume reaches
// ahead of the solid part; a breaker entering it swaps the intact mesh for flying pieces, with
// sound, haptics and a heavy shake, and the solid part goes at once so that the breaker cannot
// die on it in the same step. Anyone else meets the solid part, tagged "Obstacle".

#include "base/kv_behaviour.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace game {

class BreakableObject : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "BreakableObject";

  /// The broken wall: its direct children are the pieces, each with a kinematic rigid body.
  platform::Ref<platform::SceneObject> fracturesPrefab;
  platform::Ref<platform::SceneObject> fractureMesh;
  platform::Ref<platform::SceneObject> wallObstacle;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;

  /// Raised once, when the wall breaks.
  platform::Event<>& OnBreak() { return _onBreak; }
  bool isActivated() const { return _isActivated; }

 private:
  bool _isActivated = false;
  platform::Event<> _onBreak;
};

}  // namespace game
