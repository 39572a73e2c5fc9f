#pragma once
// AudioClip: a sound in memory as 16-bit signed PCM, interleaved when stereo. Read from PCM WAV
// files (8 or 16 bit, mono or stereo).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"

namespace platform {

class AudioClip : public Asset {
 public:
  static constexpr const char* kTypeName = "AudioClip";

  /// 1 (mono) or 2 (stereo, left then right).
  int channels = 1;
  /// Sample frames per second.
  int frequency = 44100;
  /// channels * frames values.
  std::vector<std::int16_t> samples;

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  /// Seconds at pitch 1.
  float length() const {
    return frequency > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency) : 0;
  }

  /// Reads a RIFF/WAVE file. Broken headers and unsupported formats give nullptr with `error`
  /// set; a data chunk cut short keeps the whole frames that are there and sets `warning`.
  static std::shared_ptr<AudioClip> ParseWav(std::span<const std::uint8_t> bytes, std::string& error,
                                             std::string& warning);
  /// A clip of `seconds` of silence (tests, stand-ins).
  static std::shared_ptr<AudioClip> Silence(float seconds, int frequency = 22050, int channels = 1);
};

}  // namespace platform
