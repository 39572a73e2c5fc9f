/*
 * Sends haptic pulses that pass the configuration switch, the player's setting and a throttle per
 * impact type and key.
 */
#include "publisher/vibration_manager.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/services.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"

namespace game {

// Not a plain query: a true result also books the next allowed time, so call it only when a pulse
// will follow. Refused calls do not extend the wait.
bool VibrationManager::Throttle(const std::string& throttleKey, float delta) {
  KVManager* root = kvManager().Get();
  if (!root || !root->config().Vibration) return false;
  KVDataManager* data = root->dataManager.Get();
  if (!data || !data->GetVibration()) return false;
  const double now = platform::Time::time();
  auto it = _vibrations.find(throttleKey);
  if (it != _vibrations.end() && it->second > now) return false;
  _vibrations[throttleKey] = now + delta;
  return true;
}

void VibrationManager::LightImpact(float delta, const std::string& key) {
  // The prefix keeps light and heavy impacts from throttling each other under the same key.
  if (Throttle("LightImpact-" + key, delta)) scene().System<platform::Services>().haptics().LightPulse();
}

void VibrationManager::HeavyImpact(float delta, const std::string& key) {
  if (Throttle("HeavyImpact-" + key, delta)) scene().System<platform::Services>().haptics().HeavyPulse();
}

}  // namespace game
