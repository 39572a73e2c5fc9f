#pragma once
// Haptics: short impact pulses of the device's vibration motor.

#include <string>

namespace platform {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void LightPulse() = 0;
  virtual void HeavyPulse() = 0;
};

/// The desktop has no motor: each pulse is one log line, and the pulses are counted.
class LogHaptics final : public Haptics {
 public:
  void LightPulse() override;
  void HeavyPulse() override;
  int lightCount() const { return light_; }
  int heavyCount() const { return heavy_; }

 private:
  int light_ = 0;
  int heavy_ = 0;
};

}  // namespace platform
