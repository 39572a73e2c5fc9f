/*
 * Counts light and heavy pulses separately and writes a log line for each.
 */
#include "platform/services/haptics.h"

#include "platform/core/log.h"

namespace platform {

void LogHaptics::LightPulse() {
  ++light_;
  Log::Line("[Haptics] light pulse");
}

void LogHaptics::HeavyPulse() {
  ++heavy_;
  Log::Line("[Haptics] heavy pulse");
}

}  // namespace platform
