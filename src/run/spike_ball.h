#pragma once
// SpikeBall: a spiked ball that spins about its own vertical axis and pulses, for ever. Its
// deadly collider carries the tag "Obstacle".

#include "base/kv_behaviour.h"
#include "platform/core/reflect.h"

namespace game {

class SpikeBall : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "SpikeBall";

  /// Turns per second about the local vertical axis.
  float rotationSpeed = 0.75f;
  /// Added to each axis of the scale at the top of the pulse.
  float addedScale = 0;
  /// Seconds from rest scale to pulsed scale.
  float scaleduration = 1;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
};

}  // namespace game
