/*
 * Sample values become little-endian bytes through the Samples helpers, WavSpec carries those
 * bytes together with the header fields, and Wav wraps both in a RIFF container. Wav does not
 * check that the fields agree with each other, so a test can ask for a malformed file on purpose.
 * Encode goes another way: it runs 16-bit samples, such as those from Tone, through libsndfile
 * into a memory buffer. BrokenSoundFiles builds on Wav, with cuts and odd headers, to pair bad
 * inputs with the reason expected for each.
 */
#pragma once
// Sound files made in memory for the decoders' tests: WAV files of any layout written byte by
// byte, and files written by libsndfile's own encoder, as a sound editor would save them.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// Low byte first, as RIFF stores its numbers: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
inline void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}

struct WavSpec {
  unsigned format = 1;
  unsigned channels = 1;
  unsigned bits = 16;
  std::uint32_t rate = 8000;
  std::string data;
  // A non-zero value goes into the data chunk's length alone; the RIFF size still counts the real
  // bytes.
  std::uint32_t declaredData = 0;  // 0: the real size
  bool extraChunk = false;         // an odd-sized chunk before the data
};

inline std::string Wav(const WavSpec& w) {
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, 16);
  Put16(body, w.format);
  Put16(body, w.channels);
  Put32(body, w.rate);
  // Bytes per second, multiplied out before the division: 8000 * 1 * 16 / 8 = 16000.
  Put32(body, w.rate * w.channels * w.bits / 8);
  Put16(body, w.channels * w.bits / 8);
  Put16(body, w.bits);
  if (w.extraChunk) {
    body += "LIST";
    // The length leaves out the pad byte that follows, so a reader must round 3 up to 4 to land on
    // the data chunk.
    Put32(body, 3);
    body += "abc";
    body.push_back('\0');  // pad byte
  }
  body += "data";
  Put32(body, w.declaredData ? w.declaredData : static_cast<std::uint32_t>(w.data.size()));
  body += w.data;
  std::string out = "RIFF";
  // The body starts at "WAVE", so this counts what follows the size field: 36 bytes plus the
  // samples in a plain file.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

inline std::string Samples16(std::initializer_list<int> values) {
  std::string s;
  // The cast wraps negative values to two's complement, so -1 is written as FF FF.
  for (int v : values) Put16(s, static_cast<unsigned>(v) & 0xffff);
  return s;
}
inline std::string Samples24(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    for (int b = 0; b < 3; ++b) s.push_back(static_cast<char>((static_cast<unsigned>(v) >> (8 * b)) & 0xff));
  return s;
}
inline std::string Samples32(std::initializer_list<std::int32_t> values) {
  std::string s;
  for (std::int32_t v : values) Put32(s, static_cast<std::uint32_t>(v));
  return s;
}
template <class Float>
std::string FloatSamples(std::initializer_list<Float> values) {
  std::string s;
  for (Float v : values) s.append(reinterpret_cast<const char*>(&v), sizeof v);  // little-endian host
  return s;
}

// A sound file written by libsndfile's own encoder into memory, as a sound editor would save it.
inline std::string Encode(int format, int channels, int frequency, const std::vector<std::int16_t>& samples) {
  struct Buffer {
    std::string bytes;
    sf_count_t position = 0;
  } buffer;
  // libsndfile takes plain function pointers, so the lambdas capture nothing and reach the buffer
  // through the user pointer.
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* b) { return static_cast<sf_count_t>(static_cast<Buffer*>(b)->bytes.size()); };
  io.seek = [](sf_count_t offset, int whence, void* user) {
    auto* b = static_cast<Buffer*>(user);
    const sf_count_t base = whence == SEEK_CUR ? b->position : whence == SEEK_END ? b->bytes.size() : 0;
    return b->position = base + offset;
  };
  io.read = [](void* out, sf_count_t count, void* user) {
    auto* b = static_cast<Buffer*>(user);
    // A position past the end makes the difference negative, and the clamp turns that into a read
    // of zero bytes.
    const sf_count_t n = std::max<sf_count_t>(0, std::min<sf_count_t>(count, b->bytes.size() - b->position));
    std::memcpy(out, b->bytes.data() + b->position, static_cast<std::size_t>(n));
    b->position += n;
    return n;
  };
  io.write = [](const void* in, sf_count_t count, void* user) {
    auto* b = static_cast<Buffer*>(user);
    const auto end = static_cast<std::size_t>(b->position + count);
    // Grows but does not shrink, so a header rewritten at the start keeps the samples behind it.
    if (b->bytes.size() < end) b->bytes.resize(end);
    std::memcpy(b->bytes.data() + b->position, in, static_cast<std::size_t>(count));
    b->position += count;
    return count;
  };
  io.tell = [](void* b) { return static_cast<Buffer*>(b)->position; };
  SF_INFO info{};
  info.samplerate = frequency;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &buffer);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return {};
  EXPECT_EQ(sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size()) / channels),
            static_cast<sf_count_t>(samples.size()) / channels);
  // Closing completes the header, so the bytes must be taken after this call.
  sf_close(f);
  return buffer.bytes;
}

// A quarter second of a 440 Hz tone, the right channel at half the left's loudness.
inline std::vector<std::int16_t> Tone(int channels, int frequency) {
  std::vector<std::int16_t> samples;
  const int frames = frequency / 4;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples.push_back(static_cast<std::int16_t>(std::lround(
          (c == 0 ? 20000.0 : 10000.0) * std::sin(2 * 3.14159265358979 * 440.0 * i / frequency))));
  return samples;
}

/// Files every decoder must refuse, each with the words its reason must hold.
struct BrokenSoundFile {
  std::string bytes;
  const char* reason;
};
inline std::vector<BrokenSoundFile> BrokenSoundFiles() {
  // The intact file has 52 bytes. A cut at 20 ends before the format fields, and one at 36 just
  // before the data chunk.
  const std::string good = Wav({.data = Samples16({1, 2, 3, 4})});
  return {
      {"", "not a sound file that can be read"},
      {std::string(64, '\x5a'), "not a sound file that can be read"},
      {good.substr(0, 20), "not a sound file that can be read"},
      {good.substr(0, 36), "not a sound file that can be read"},
      {Wav({.format = 3, .bits = 16, .data = Samples16({1})}), "not a sound file that can be read"},
      {Wav({.channels = 6, .data = Samples16({1, 2, 3, 4, 5, 6})}), "6 channels"},
      {Wav({.rate = 0, .data = Samples16({1})}), "not a sound file that can be read"},
      {Wav({.data = ""}), "no sound data"},
  };
}

}  // namespace testing_support
