/*
 * Decodes the same bytes with the portable decoder and with AudioClip::Decode, then compares the
 * two clips sample by sample. Input comes from generated WAV and Ogg Vorbis files, from a list of
 * broken files and from the sounds in the content tree. WAV must match exactly, while Vorbis may
 * differ by a few 16-bit steps. A clip of another shape is a failure of its own, reported apart
 * from the difference in samples.
 */
#include "platform/audio/portable_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_fixture.h"
#include "platform/core/read_file.h"

// The web build decodes every clip with the portable decoder; the desktop with libsndfile. Each
// case here is decoded by both, and the two must give the same clip.

using namespace platform;
using namespace testing_support;

namespace {

// Keeps the messages next to the clip, so a test can hold the results of both decoders at once and
// print the reason when a clip is null.
struct Decoded {
  std::shared_ptr<AudioClip> clip;
  std::string error, warning;
};

// This is a view and no copy: the string must outlive the decoding. The clip is made before either
// helper below returns, so a string that lives through the call is enough.
std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
Decoded Portable(const std::string& bytes) {
  Decoded d;
  d.clip = DecodePortable(Bytes(bytes), d.error, d.warning);
  return d;
}
Decoded Sndfile(const std::string& bytes) {
  Decoded d;
  d.clip = AudioClip::Decode(Bytes(bytes), d.error, d.warning);
  return d;
}

// Largest difference between two clips' samples, in 16-bit steps; -1 when their shapes differ.
int WorstDifference(const AudioClip& a, const AudioClip& b) {
  // Channels, rate and sample count must agree before samples can be compared by index. As -1 is
  // also below any limit, callers that allow a difference have to check for at least 0 too.
  if (a.channels != b.channels || a.frequency != b.frequency || a.samples.size() != b.samples.size())
    return -1;
  int worst = 0;
  // The subtraction is done in int, so even 32767 against -32768 gives 65535 and does not wrap
  // round.
  for (std::size_t i = 0; i < a.samples.size(); ++i)
    worst = std::max(worst, std::abs(a.samples[i] - b.samples[i]));
  return worst;
}

}  // namespace

TEST(PortableDecoder, ReadsEveryWavLayoutAsLibsndfileDoes) {
  // The cut data chunk must stay at index 7, as the last check of this test picks it by number;
  // new layouts belong after it.
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"8-bit mono", Wav({.bits = 8, .data = std::string("\x80\xff\x00\x40", 4)})},
      {"16-bit stereo after an odd-sized chunk", Wav({.channels = 2,
                                                      .rate = 44100,
                                                      .data = Samples16({1000, -1000, 32767, -32768}),
                                                      .extraChunk = true})},
      {"24-bit stereo",
       Wav({.channels = 2, .bits = 24, .data = Samples24({0x7fffff, -0x800000, 0x012345, -1})})},
      {"32-bit PCM", Wav({.bits = 32, .data = Samples32({0x40000000, INT32_MIN, 0x00010000, -5})})},
      {"32-bit float",
       Wav({.format = 3, .bits = 32, .data = FloatSamples<float>({0.5f, -1.0f, 0.0f, 0.25f})})},
      {"64-bit float", Wav({.format = 3, .bits = 64, .data = FloatSamples<double>({-0.25, 1.0})})},
      {"float beyond full scale",
       Wav({.format = 3, .bits = 32, .data = FloatSamples<float>({1.5f, -3.0f, NAN})})},
      {"a cut data chunk", Wav({.channels = 2, .data = Samples16({1, 2, 3}), .declaredData = 8})},
  };
  for (const auto& c : cases) {
    const Decoded portable = Portable(c.file), reference = Sndfile(c.file);
    ASSERT_NE(reference.clip, nullptr) << c.what << ": " << reference.error;
    ASSERT_NE(portable.clip, nullptr) << c.what << ": " << portable.error;
    EXPECT_EQ(WorstDifference(*portable.clip, *reference.clip), 0) << c.what;
    // Only the presence of a warning is compared here, not its wording. The text for the cut chunk
    // is checked after the loop.
    EXPECT_EQ(portable.warning.empty(), reference.warning.empty()) << c.what << ": " << portable.warning;
  }
  EXPECT_NE(Portable(cases[7].file).warning.find("data : 8 (should be 6)"), std::string::npos);
}

TEST(PortableDecoder, RefusesWhatLibsndfileRefusesWithTheSameReason) {
  // Only the portable decoder runs here. The shared list is also put through AudioClip::Decode in
  // the audio clip tests, and using the same reasons in both places holds the two decoders to the
  // same messages.
  std::vector<BrokenSoundFile> cases = BrokenSoundFiles();
  // An Ogg page header and nothing a Vorbis stream needs.
  std::string oggHeaderOnly(64, '\0');
  // Four bytes replace four, so the block stays 64 bytes long: it has the marker of an Ogg page
  // and zeros after it.
  oggHeaderOnly.replace(0, 4, "OggS");
  cases.push_back({oggHeaderOnly, "not a sound file that can be read"});
  for (const auto& c : cases) {
    const Decoded d = Portable(c.bytes);
    EXPECT_EQ(d.clip, nullptr) << c.reason;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << "got: " << d.error;
  }
}

TEST(PortableDecoder, OggVorbisDecodesCloseToLibsndfile) {
  for (const int channels : {1, 2}) {
    const std::string file = Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, channels, 22050, Tone(channels, 22050));
    const Decoded portable = Portable(file), reference = Sndfile(file);
    ASSERT_NE(portable.clip, nullptr) << portable.error;
    ASSERT_NE(reference.clip, nullptr) << reference.error;
    // Two Vorbis decoders round their last bit apart; the sound is the same.
    const int worst = WorstDifference(*portable.clip, *reference.clip);
    // Without this check a mismatch in shape, reported as -1, would pass the limit below.
    EXPECT_GE(worst, 0) << channels << " channels: the clips differ in shape";
    EXPECT_LE(worst, 4) << channels << " channels";
  }
}

// Every sound the game ships, as the web build will hear it.
TEST(PortableDecoder, EveryShippedClipDecodesAsOnTheDesktop) {
  int clips = 0;
  const std::filesystem::path resources(STRANDSAUR_SOURCE_DIR "/content/Resources");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
    const std::string ext = entry.path().extension().string();
    // The content tree holds other files too, such as JSON, and those are passed over.
    if (ext != ".wav" && ext != ".ogg") continue;
    const std::string name = entry.path().string();
    std::string bytes, error;
    ASSERT_EQ(ReadRegularFile(name, kContentFileCap, bytes, error), ReadStatus::Ok) << error;
    const Decoded portable = Portable(bytes), reference = Sndfile(bytes);
    ASSERT_NE(portable.clip, nullptr) << name << ": " << portable.error;
    ASSERT_NE(reference.clip, nullptr) << name << ": " << reference.error;
    const int worst = WorstDifference(*portable.clip, *reference.clip);
    EXPECT_GE(worst, 0) << name << ": not the same shape";
    // WAV needs no more than a conversion of its samples, so both must agree to the last bit. Ogg
    // Vorbis gets the same 4 steps of room as the generated tones.
    EXPECT_LE(worst, ext == ".wav" ? 0 : 4) << name;
    ++clips;
  }
  // A walk that found no sounds would otherwise pass without comparing anything. Removing shipped
  // clips may mean lowering this number.
  EXPECT_GE(clips, 9) << "the effects and the music";
}
