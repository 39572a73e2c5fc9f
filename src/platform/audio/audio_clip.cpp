#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/audio/portable_decoder.h"

#if STRANDSAUR_SNDFILE
#include <sndfile.h>
#endif

namespace platform {
#if STRANDSAUR_SNDFILE
namespace {

// libsndfile reads the file from memory through these: the bytes are already loaded (an asset
// file, a fuzz input) and never written.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? Length(user) : 0;
  if (offset < -base) return -1;
  f->position = base + offset;  // past the end is allowed; reads there give nothing
  return f->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t size = Length(user);
  if (count <= 0 || f->position >= size) return 0;
  const sf_count_t n = std::min(count, size - f->position);
  std::memcpy(out, f->bytes.data() + f->position, static_cast<std::size_t>(n));
  f->position += n;
  return n;
}

sf_count_t Write(const void*, sf_count_t, void*) {
  return 0;
}

sf_count_t Tell(void* user) {
  return static_cast<MemoryFile*>(user)->position;
}

// libsndfile notes each size in a header that disagrees with the file as "... (should be N)":
// the one line of its log worth passing on, as the file is then cut short or padded.
std::string SizeMismatch(SNDFILE* sound) {
  char log[2048] = {};
  sf_command(sound, SFC_GET_LOG_INFO, log, sizeof log);
  const std::string text(log);
  const std::size_t mark = text.find("(should be");
  if (mark == std::string::npos) return {};
  const std::size_t start = text.rfind('\n', mark);
  const std::size_t end = text.find(')', mark);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// libsndfile plays an Ogg stream cut inside a page up to the cut without a word: the stream is
// whole when its pages follow each other to the file's end and the last one closes the stream.
std::string OggDamage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) return {};
  std::size_t at = 0;
  bool ended = false;
  while (at < bytes.size()) {
    if (bytes.size() - at < 27 || std::memcmp(bytes.data() + at, "OggS", 4) != 0)
      return "the Ogg stream breaks off inside a page";
    const std::size_t segments = bytes[at + 26];
    if (bytes.size() - at - 27 < segments) return "the Ogg stream breaks off inside a page";
    std::size_t body = 0;
    for (std::size_t k = 0; k < segments; ++k) body += bytes[at + 27 + k];
    const std::size_t page = 27 + segments + body;
    if (bytes.size() - at < page) return "the Ogg stream breaks off inside a page";
    ended = (bytes[at + 5] & 4) != 0;  // the page that ends its stream
    at += page;
  }
  return ended ? std::string() : "the Ogg stream stops before its last page";
}

struct CloseSoundFile {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                             std::string& warning) {
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, CloseSoundFile> sound(sf_open_virtual(&io, SFM_READ, &info, &file));
  if (!sound) {
    error = std::string("not a sound file that can be read: ") + sf_strerror(nullptr);
    return nullptr;
  }
  if (std::string problem = ClipShapeProblem(info.channels, info.samplerate); !problem.empty()) {
    error = std::move(problem);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->channels = info.channels;
  clip->frequency = info.samplerate;
  // Read in blocks until the decoder stops: the frame count in a header may be wrong or absent.
  // Samples come as floats at full scale 1 whatever the file holds (libsndfile divides integers
  // by 2^(bits-1)), so times 32768 gives 16-bit PCM back exactly; float files may go beyond full
  // scale, and are clipped there (ToPcm16) rather than wrapped round into loud noise.
  constexpr sf_count_t kBlockFrames = 4096;
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
  std::size_t used = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(sound.get(), block.data(), kBlockFrames);
    if (got <= 0) break;
    const auto count = static_cast<std::size_t>(got * info.channels);
    if (used + count > kMaxClipSamples) {
      error = ClipTooLong();
      return nullptr;
    }
    clip->samples.resize(used + count);
    for (std::size_t i = 0; i < count; ++i) clip->samples[used + i] = ToPcm16(block[i]);
    used += count;
  }
  clip->samples.shrink_to_fit();
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR)
    warning = std::string("the sound data is damaged (") + sf_strerror(sound.get()) + ")";
  else if (const std::string mismatch = SizeMismatch(sound.get()); !mismatch.empty())
    warning = "a size in the header disagrees with the file (" + mismatch + ")";
  else
    warning = OggDamage(bytes);
  if (used == 0) {
    error = "no sound data";
    return nullptr;
  }
  return clip;
}
#else
std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string& error,
                                             std::string& warning) {
  return DecodePortable(bytes, error, warning);
}
#endif

std::shared_ptr<AudioClip> AudioClip::Silence(float seconds, int frequency, int channels) {
  auto clip = std::make_shared<AudioClip>();
  clip->frequency = frequency > 0 ? frequency : 22050;
  clip->channels = channels == 2 ? 2 : 1;
  const int frames = seconds > 0 ? static_cast<int>(seconds * static_cast<float>(clip->frequency) + 0.5f) : 0;
  clip->samples.assign(static_cast<std::size_t>(frames) * clip->channels, 0);
  return clip;
}

}  // namespace platform
