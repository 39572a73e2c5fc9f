#pragma once
// FlameCycle: burns a turret's flame for `onSeconds`, then holds it for `offSeconds`, for ever;
// the deadly collider and the visible flame switch together, so what the player sees is what
// kills. `offsetSeconds` shifts the cycle so that turrets in a row need not fire in step.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace game {

class TurretFlame;

class FlameCycle : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "FlameCycle";

  platform::Ref<TurretFlame> turret;
  float onSeconds = 1.5f;
  float offSeconds = 1.5f;
  float offsetSeconds = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnStart() override;
  void OnUpdate() override;

  bool burning() const { return _burning; }
  /// Whether the cycle burns `ahead` seconds from now.
  bool BurningIn(float ahead) const;

 private:
  void Evaluate();
  void Apply(bool burning);

  float _clock = 0;
  bool _burning = false;
  bool _applied = false;
};

}  // namespace game
