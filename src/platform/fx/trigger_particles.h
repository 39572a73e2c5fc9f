#pragma once
// TriggerParticles: particle effects for what enters a trigger volume, on the volume's object: a
// burst played where a body comes in (a splash), and an emitter that follows the body for as long
// as it stays over the volume's box (a wake). Looks only: it changes nothing of the body.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {

class ParticleSystem;
class Transform;

class TriggerParticles : public Component {
 public:
  static constexpr const char* kTypeName = "TriggerParticles";
  /// Only colliders with this tag set the effects off ("" for any).
  std::string tag;
  /// Played once at each entrant, at the entrant's x and z and the burst's own height.
  Ref<ParticleSystem> burst;
  /// Plays under the entrant, at the follower's own height, while the entrant is over the
  /// object's box collider; stopped (its particles live out their time) when it has been over
  /// the box and leaves it.
  Ref<ParticleSystem> follow;

  void Reflect(FieldVisitor& v) override;
  void OnTriggerEnter(Collider& other) override;
  void OnUpdate() override;

 private:
  Ref<Transform> entrant_;
  bool wasOver_ = false;  // the entrant has been over the box
};

}  // namespace platform
