/*
 * Turns WAV and Ogg Vorbis bytes into 16-bit clips without libsndfile. DecodePortable picks the
 * reader from the leading tags: the WAV one walks the chunks and converts through Sample and
 * ToPcm16, the Vorbis one pulls ready 16-bit blocks from stb_vorbis. Both hold the stream to
 * ClipShapeProblem and kMaxClipSamples, and return null with an error when it fails. The shape,
 * length and conversion helpers sit outside the anonymous namespace, as the libsndfile decoder
 * calls them too and so shares the limits and their wording.
 */
#include "platform/audio/portable_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/audio/stb_vorbis_api.h"

namespace platform {
namespace {

constexpr const char* kUnreadable = "not a sound file that can be read";

// Reads little-endian by taking the highest byte first: the bytes 44 AC give 0xAC44, which is
// 44100. The caller must have checked that at + bytes lies inside the span.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  // False when fewer than four bytes remain, so callers can test short input directly. The tag
  // itself must have at least four characters.
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag.data(), 4) == 0;
}

struct WavFormat {
  bool isFloat = false;
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// The sample at `p` as a float at full scale 1, as libsndfile scales each width.
float Sample(const std::uint8_t* p, const WavFormat& f) {
  if (f.isFloat) {
    if (f.bits == 32) {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    double v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<float>(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
      // 127/128.
      return static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
      // The three bytes fill the top of the word so that the shift back down carries the sign: FF
      // FF FF becomes 0xFFFFFF00 and then -1.
      const std::int32_t v =
          static_cast<std::int32_t>((std::uint32_t{p[0]} << 8) | (std::uint32_t{p[1]} << 16) |
                                    (std::uint32_t{p[2]} << 24)) >>
          8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      std::int32_t v;
      std::memcpy(&v, p, sizeof v);
      // A double holds any 32-bit integer exactly, so the value is rounded only once, in the cast
      // to float.
      return static_cast<float>(static_cast<double>(v) / 2147483648.0);
    }
  }
}

std::optional<WavFormat> ReadFormat(std::span<const std::uint8_t> b, std::size_t at, std::size_t size) {
  if (size < 16) return std::nullopt;
  WavFormat f;
  unsigned tag = Le(b, at, 2);
  f.channels = static_cast<int>(Le(b, at + 2, 2));
  f.rate = static_cast<int>(Le(b, at + 4, 4));
  f.bits = static_cast<int>(Le(b, at + 14, 2));
  // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format.
  if (tag == 0xfffe) {
    // The sub-format starts at byte 24 of the chunk, so 26 bytes must be there to read its first
    // two.
    if (size < 26) return std::nullopt;
    tag = Le(b, at + 24, 2);
  }
  // Sample relies on this list of widths: its default case is the 32-bit integer, and a float that
  // is not 32 bits wide is read as 64.
  if (tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)) return f;
  if (tag == 3 && (f.bits == 32 || f.bits == 64)) {
    f.isFloat = true;
    return f;
  }
  return std::nullopt;
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> b, std::string& error,
                                     std::string& warning) {
  std::optional<WavFormat> format;
  // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE". The loop ends when no
  // full 8-byte chunk header is left.
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::size_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (Tag(b, at, "fmt ")) {
      if (body + size > b.size() || !(format = ReadFormat(b, body, size))) break;
    } else if (Tag(b, at, "data")) {
      // Samples mean nothing without their format, so a data chunk that comes before it ends in
      // the unreadable error below the loop.
      if (!format || format->rate <= 0) break;
      if (std::string problem = ClipShapeProblem(format->channels, format->rate); !problem.empty()) {
        error = std::move(problem);
        return nullptr;
      }
      const std::size_t present = std::min(size, b.size() - body);
      if (present < size)
        warning = "a size in the header disagrees with the file (data : " + std::to_string(size) +
                  " (should be " + std::to_string(present) + ")); the clip keeps what is there";
      const std::size_t frameBytes = static_cast<std::size_t>(format->channels * format->bits / 8);
      // Dividing first keeps whole frames only. In 16-bit stereo a frame is 4 bytes, so 10 bytes
      // present give 2 frames, or 4 samples, and the last 2 bytes are dropped. The divisor is not
      // zero: the format has at least 8 bits and one or two channels by now.
      const std::size_t count = present / frameBytes * static_cast<std::size_t>(format->channels);
      if (count > kMaxClipSamples) {
        error = ClipTooLong();
        return nullptr;
      }
      if (count == 0) {
        error = "no sound data";
        return nullptr;
      }
      auto clip = std::make_shared<AudioClip>();
      clip->channels = format->channels;
      clip->frequency = format->rate;
      clip->samples.resize(count);
      const std::size_t step = static_cast<std::size_t>(format->bits / 8);
      for (std::size_t i = 0; i < count; ++i)
        clip->samples[i] = ToPcm16(Sample(b.data() + body + i * step, *format));
      return clip;
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1);
  }
  error = kUnreadable;
  return nullptr;
}

std::shared_ptr<AudioClip> DecodeVorbis(std::span<const std::uint8_t> b, std::string& error) {
  int status = 0;
  stb_vorbis* v = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &status, nullptr);
  if (!v) {
    error = std::string(kUnreadable) + " (Ogg Vorbis error " + std::to_string(status) + ")";
    return nullptr;
  }
  struct Close {
    void operator()(stb_vorbis* p) const { stb_vorbis_close(p); }
  };
  // From here on each return, the early error ones included, closes the decoder.
  std::unique_ptr<stb_vorbis, Close> owner(v);
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (std::string problem = ClipShapeProblem(info.channels, info.sample_rate); !problem.empty()) {
    error = std::move(problem);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info.channels;
  clip->frequency = static_cast<int>(info.sample_rate);
  constexpr int kBlockFrames = 4096;
  std::vector<short> block(static_cast<std::size_t>(kBlockFrames * info.channels));
  for (;;) {
    const int got = stb_vorbis_get_samples_short_interleaved(v, info.channels, block.data(),
                                                             static_cast<int>(block.size()));
    if (got <= 0) break;
    // The decoder returns frames per channel, while the clip counts single values: 4096 stereo
    // frames are 8192 samples.
    const auto count = static_cast<std::size_t>(got * info.channels);
    // The compressed size does not tell the decoded length, so the limit is tested before each
    // block is added.
    if (clip->samples.size() + count > kMaxClipSamples) {
      error = ClipTooLong();
      return nullptr;
    }
    clip->samples.insert(clip->samples.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (clip->samples.empty()) {
    error = "no sound data";
    return nullptr;
  }
  return clip;
}

}  // namespace

std::string ClipShapeProblem(long long channels, long long rate) {
  if (channels != 1 && channels != 2)
    return std::to_string(channels) + " channels; only mono and stereo are read";
  if (rate <= 0 || rate > kMaxClipFrequency) return "sample rate " + std::to_string(rate) + " out of range";
  return {};
}

std::string ClipTooLong() {
  // The limit counts samples, and the message words it for 48 kHz stereo: 115200000 / 2 / 48000 /
  // 60 = 20 minutes.
  return "longer than the " + std::to_string(kMaxClipSamples / 2 / 48000 / 60) + " minutes a clip may last";
}

std::int16_t ToPcm16(float sample) {
  const float x = sample * 32768.0f;
  if (!(x == x)) return 0;  // NaN: silence
  // Full scale 1 gives 32768, one more than 16 bits can hold, so it becomes 32767. Both ends are
  // tested before the narrowing cast, which would otherwise wrap a loud sample to the opposite
  // sign.
  if (x >= 32767.0f) return 32767;
  if (x <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(std::lrint(x));
}

std::shared_ptr<AudioClip> DecodePortable(std::span<const std::uint8_t> bytes, std::string& error,
                                          std::string& warning) {
  if (Tag(bytes, 0, "RIFF") && Tag(bytes, 8, "WAVE")) return DecodeWav(bytes, error, warning);
  if (Tag(bytes, 0, "OggS")) return DecodeVorbis(bytes, error);
  error = kUnreadable;
  return nullptr;
}

}  // namespace platform
