#pragma once
// AudioClip: a sound in memory as 16-bit signed PCM, interleaved when stereo. Decoded by
// libsndfile from WAV (PCM of any width, or float), FLAC and Ogg Vorbis files, mono or stereo.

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

  /// Decodes a sound file held in memory (its format is told from its bytes). Broken files,
  /// unknown formats and more than two channels give nullptr with `error` set; a file whose
  /// sound data is damaged or ends early (a size in its header that disagrees with the file, an
  /// Ogg stream cut inside a page) keeps what could be read and sets `warning` to what is wrong.
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                           std::string& warning);
  /// A clip of `seconds` of silence (tests, stand-ins).
  static std::shared_ptr<AudioClip> Silence(float seconds, int frequency = 22050, int channels = 1);
};

}  // namespace platform
