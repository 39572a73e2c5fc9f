#pragma once
// VibrationManager: light and heavy haptic impacts under the configuration's switch, the player's
// setting and a per-key throttle on the game clock.

#include <map>
#include <string>

#include "publisher/base_manager.h"

namespace game {

class VibrationManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "VibrationManager";

  /// At most one impact per `delta` game seconds for the same `key`.
  void LightImpact(float delta = 0, const std::string& key = "");
  void HeavyImpact(float delta = 0, const std::string& key = "");

 private:
  bool Throttle(const std::string& throttleKey, float delta);
  std::map<std::string, double> _vibrations;  // throttle key -> earliest game time of the next impact
};

}  // namespace game
