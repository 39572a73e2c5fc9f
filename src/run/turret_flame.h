#pragma once
// TurretFlame: a flame thrower's deadly flame. Its collider's object is switched on and off;
// the visible flame is the content's (FlameCycle keeps the two together on a timer).

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Collider;
class ParticleSystem;
}  // namespace platform

namespace game {

class TurretFlame : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "TurretFlame";

  platform::Ref<platform::ParticleSystem> FxFlame;
  platform::Ref<platform::Collider> ColFlame;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void ActivateFlame();
  void DeActivateFlame();
};

}  // namespace game
