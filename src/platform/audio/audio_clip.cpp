#include "platform/audio/audio_clip.h"

#include <cstring>

namespace platform {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::ParseWav(std::span<const std::uint8_t> bytes, std::string& error,
                                               std::string& warning) {
  const std::size_t n = bytes.size();
  const std::uint8_t* b = bytes.data();
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  bool haveFormat = false;
  std::uint16_t channels = 0, bits = 0;
  std::uint32_t rate = 0;
  std::size_t pos = 12;
  // Chunks: 4-byte id, 4-byte size, data padded to an even length.
  while (pos + 8 <= n) {
    const std::uint8_t* id = b + pos;
    const std::uint32_t size = U32(b + pos + 4);
    const std::size_t body = pos + 8;
    const std::size_t available = n - body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      std::uint16_t format = U16(b + body);
      channels = U16(b + body + 2);
      rate = U32(b + body + 4);
      bits = U16(b + body + 14);
      if (format == kFormatExtensible && size >= 40 && available >= 40) format = U16(b + body + 24);
      if (format != kFormatPcm) {
        error = "not PCM (format " + std::to_string(format) + "); only uncompressed PCM is read";
        return nullptr;
      }
      if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo are read";
        return nullptr;
      }
      if (bits != 8 && bits != 16) {
        error = std::to_string(bits) + "-bit samples; only 8 and 16 bit are read";
        return nullptr;
      }
      if (rate == 0 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " out of range";
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before the format chunk";
        return nullptr;
      }
      const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
      std::size_t length = size;
      if (length > available) {
        warning = "data chunk cut short (" + std::to_string(available) + " of " + std::to_string(size) +
                  " bytes); the clip keeps what is there";
        length = available;
      }
      const std::size_t frames = length / frameBytes;
      if (frames == 0) {
        error = "no sound data";
        return nullptr;
      }
      auto clip = std::make_shared<AudioClip>();
      clip->channels = channels;
      clip->frequency = static_cast<int>(rate);
      clip->samples.resize(frames * channels);
      const std::uint8_t* d = b + body;
      for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        // 8-bit WAV is unsigned around 128; 16-bit is signed little-endian.
        clip->samples[i] = bits == 8 ? static_cast<std::int16_t>((static_cast<int>(d[i]) - 128) * 256)
                                     : static_cast<std::int16_t>(U16(d + 2 * i));
      }
      return clip;
    }
    const std::size_t next = body + static_cast<std::size_t>(size) + (size & 1u);
    if (next <= pos) break;
    pos = next;
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::Silence(float seconds, int frequency, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->frequency = frequency > 0 ? frequency : 22050;
  clip->channels = channels == 2 ? 2 : 1;
  const int frames = seconds > 0 ? static_cast<int>(seconds * static_cast<float>(clip->frequency) + 0.5f) : 0;
  clip->samples.assign(static_cast<std::size_t>(frames) * clip->channels, 0);
  return clip;
}

}  // namespace platform
