/*
 * Checks sound from file bytes to playing voices. The decoding tests build WAV, FLAC and Ogg
 * Vorbis data in memory and compare the resulting 16-bit samples, errors and warnings. The source
 * tests step a test world by hand and read the silent back end's records and voice count, so they
 * need no sound card. The loader tests write files to a content directory and load them by
 * resource path, watching the log for complaints. Environment variables and the default output are
 * shared by the whole process, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/wav_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/content_fixture.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "support/test_world.h"

using namespace platform;
using namespace testing_support;

namespace {

// Both strings are cleared first, so a test can reuse one pair for many files without reading an
// older message. The decoder gets a view of the bytes and no copy, so they must stay alive during
// the call.
std::shared_ptr<AudioClip> Parse(const std::string& bytes, std::string& error, std::string& warning) {
  error.clear();
  warning.clear();
  return AudioClip::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                           error, warning);
}

}  // namespace

TEST(AudioClip, ReadsPcmWavOf8And16BitsMonoAndStereo) {
  std::string error, warning;
  // The length is given because the data holds a zero byte, which would otherwise end the string.
  // Each byte has 128 taken away and is multiplied by 256: 0x80 gives 0, 0xff gives 32512, 0x00
  // gives -32768 and 0x40 gives -16384.
  auto mono8 = Parse(Wav({.bits = 8, .data = std::string("\x80\xff\x00\x40", 4)}), error, warning);
  ASSERT_NE(mono8, nullptr) << error;
  EXPECT_EQ(mono8->channels, 1);
  EXPECT_EQ(mono8->frequency, 8000);
  EXPECT_EQ(mono8->samples, (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, -64 * 256}))
      << "8-bit samples are unsigned around 128";

  // The extra chunk makes the reader look for the sample data instead of expecting it at a fixed
  // place.
  auto stereo16 = Parse(Wav({.channels = 2,
                             .rate = 44100,
                             .data = Samples16({1000, -1000, 32767, -32768}),
                             .extraChunk = true}),
                        error, warning);
  ASSERT_NE(stereo16, nullptr) << error;
  EXPECT_EQ(stereo16->channels, 2);
  // Samples are interleaved, so four of them on two channels make two frames; the length is
  // counted in frames as well.
  EXPECT_EQ(stereo16->frames(), 2);
  EXPECT_EQ(stereo16->samples, (std::vector<std::int16_t>{1000, -1000, 32767, -32768}));
  EXPECT_NEAR(stereo16->length(), 2.0f / 44100, 1e-9f);
  EXPECT_TRUE(warning.empty());
}

TEST(AudioClip, BrokenFilesGiveAReasonAndACutDataChunkKeepsWholeFrames) {
  std::string error, warning;
  // Declared 8 bytes of stereo 16-bit, 6 present: one whole frame survives.
  auto cut = Parse(Wav({.channels = 2, .data = Samples16({1, 2, 3}), .declaredData = 8}), error, warning);
  ASSERT_NE(cut, nullptr) << error;
  // A frame takes 4 bytes here, so the 6 present hold one frame and half of another. The lone
  // third sample is dropped, as keeping it would leave the channels uneven.
  EXPECT_EQ(cut->frames(), 1);
  EXPECT_NE(warning.find("data : 8 (should be 6)"), std::string::npos) << warning;

  for (const BrokenSoundFile& c : BrokenSoundFiles()) {
    EXPECT_EQ(Parse(c.bytes, error, warning), nullptr) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
  }
}

// What sound editors write by default: 24 and 32 bit, and floating point of both widths.
TEST(AudioClip, ReadsWavOfEveryPcmAndFloatWidth) {
  // Wider integers keep their top 16 bits: 0x012345 becomes 0x0123 and 0x00010000 becomes 1.
  // Floats are scaled by 32768, so 0.5 gives 16384 and -0.25 gives -8192, while 1.0 would land one
  // past the top and is held at 32767. NaN has no place on the scale and must come out as 0.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::int16_t> expected;
  } cases[] = {
      {"24-bit PCM",
       Wav({.channels = 2, .bits = 24, .data = Samples24({0x7fffff, -0x800000, 0x012345, -1})}),
       {32767, -32768, 0x0123, -1}},
      {"32-bit PCM",
       Wav({.bits = 32, .data = Samples32({0x40000000, INT32_MIN, 0x00010000})}),
       {16384, -32768, 1}},
      {"32-bit float",
       Wav({.format = 3, .bits = 32, .data = FloatSamples<float>({0.5f, -1.0f, 0.0f})}),
       {16384, -32768, 0}},
      {"64-bit float",
       Wav({.format = 3, .bits = 64, .data = FloatSamples<double>({-0.25, 1.0})}),
       {-8192, 32767}},
      {"float beyond full scale is clipped, not wrapped",
       Wav({.format = 3, .bits = 32, .data = FloatSamples<float>({1.5f, -3.0f, NAN})}),
       {32767, -32768, 0}},
  };
  for (const Case& c : cases) {
    std::string error, warning;
    const auto clip = Parse(c.file, error, warning);
    ASSERT_NE(clip, nullptr) << c.what << ": " << error;
    ASSERT_EQ(clip->samples.size(), c.expected.size()) << c.what;
    // One step of slack allows a decoder to round or to cut off the lower bits. The size check
    // above keeps the index within both lists.
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(clip->samples[i], c.expected[i], 1) << c.what << ", sample " << i;
    EXPECT_TRUE(warning.empty()) << c.what << ": " << warning;
  }
}

// The music loop ships compressed: FLAC decodes to the very samples, Ogg Vorbis close to them.
TEST(AudioClip, ReadsFlacAndOggVorbis) {
  struct Case {
    const char* what;
    int format;
    int channels;
    double worstError;  // largest difference from the original allowed, in 16-bit steps
  } cases[] = {
      {"FLAC mono", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 0},
      {"FLAC stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 0},
      {"Ogg Vorbis stereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 2000},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> tone = Tone(c.channels, 22050);
    std::string error, warning;
    const auto clip = Parse(Encode(c.format, c.channels, 22050, tone), error, warning);
    ASSERT_NE(clip, nullptr) << c.what << ": " << error;
    EXPECT_EQ(clip->channels, c.channels) << c.what;
    EXPECT_EQ(clip->frequency, 22050) << c.what;
    // The count must match exactly even for Vorbis, which codes in blocks: padding at the end of
    // the stream must not reach the clip.
    ASSERT_EQ(clip->samples.size(), tone.size()) << c.what;
    double worst = 0;
    for (std::size_t i = 0; i < tone.size(); ++i)
      worst = std::max(worst, std::abs(static_cast<double>(clip->samples[i]) - tone[i]));
    EXPECT_LE(worst, c.worstError) << c.what;
  }
}

// Gives each test a world of its own, so records and voices start from nothing. Time moves only
// when a test calls Step, which makes play positions predictable.
class AudioSourceTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world;
  // The back end pointer is null when the system is not silent, so this may be used only in a
  // silent world; the first test below asserts that before it relies on it.
  SilentAudioBackend& silent() { return *world.scene().System<AudioSystem>().silentBackend(); }
  // Silence is enough, because these tests look at time, gain and voices and not at samples. At
  // 1000 frames a second, 0.5 s is 500 frames.
  static std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    auto c = AudioClip::Silence(seconds, 1000);
    c->name = name;
    return c;
  }
  // The object's name matters: it is what a play record lists as its source.
  AudioSource* Source(const char* name) {
    auto* s = world.Create(name)->AddComponent<AudioSource>();
    return s;
  }
};

TEST_F(AudioSourceTest, PlaysOutLoopsAndRecordsWhatWasPlayed) {
  ASSERT_NE(world.scene().System<AudioSystem>().silentBackend(), nullptr) << "tests run silent";
  AudioSource* s = Source("Music");
  s->clip = Clip("Theme", 0.5f);
  s->volume = 0.8f;
  s->pitch = 2;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  world.Step(4, 0.05f);  // 0.4 s of clip at pitch 2
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
  // The fifth step adds another 0.1 s of clip and reaches the end at 0.5 s.
  world.Step(1, 0.05f);
  EXPECT_FALSE(s->isPlaying()) << "a clip of 0.5 s at double speed lasts 0.25 s";

  s->loop = true;
  s->pitch = 1;
  s->Play();
  // 30 steps make 1.5 s, three times the length of the clip, so a source that did not loop would
  // have stopped long before.
  world.Step(30, 0.05f);
  EXPECT_TRUE(s->isPlaying()) << "a looping clip goes on";
  // Two calls to Play make two records; going round the loop adds none.
  ASSERT_EQ(silent().records().size(), 2u);
  const PlayRecord& first = silent().records()[0];
  EXPECT_EQ(first.clip, "Theme");
  EXPECT_EQ(first.source, "Music");
  EXPECT_FLOAT_EQ(first.gain, 0.8f);
  EXPECT_FLOAT_EQ(first.pitch, 2);
  EXPECT_FALSE(first.loop);
  EXPECT_TRUE(silent().records()[1].loop);
}

// A game without a sound card plays for hours: the silent back end keeps the latest plays, not
// every play it was ever asked for, and the newest is always the last one listed.
TEST(SilentAudioBackend, KeepsTheLatestPlaysWithinItsBound) {
  SilentAudioBackend backend;
  auto clip = AudioClip::Silence(0.1f, 1000);
  // The 7 extra plays keep the total off a multiple of the limit, so the end of the run need not
  // fall on a round count.
  const std::size_t plays = 5 * SilentAudioBackend::kRecordLimit + 7;
  for (std::size_t i = 0; i < plays; ++i) {
    // One clip is renamed for each play, so a record has to hold the name as it was at Start. A
    // record that merely pointed to the clip would show the newest name everywhere.
    clip->name = "Pop" + std::to_string(i);
    const VoiceId voice = backend.Start(clip, VoiceParams{}, "Effects", true);
    ASSERT_NE(voice, 0u);
    // Stopping each voice at once keeps active voices from piling up, which leaves the records as
    // the thing that could grow.
    backend.Stop(voice);
    // The list may reach twice the limit, which leaves room to drop old records in batches instead
    // of one at each play.
    ASSERT_LE(backend.records().size(), 2 * SilentAudioBackend::kRecordLimit) << "after play " << i;
  }
  // Record i must be play number plays - size + i. If the limit were 200, there would be 1007
  // plays; with 300 records left, the first would have to be Pop707 and the last Pop1006.
  const auto& records = backend.records();
  ASSERT_GE(records.size(), SilentAudioBackend::kRecordLimit);
  EXPECT_EQ(records.back().clip, "Pop" + std::to_string(plays - 1));
  // What is kept is the latest plays in order, none dropped between them.
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].clip != "Pop" + std::to_string(plays - records.size() + i)) {
      ADD_FAILURE() << "record " << i << " is " << records[i].clip;
      // One gap shifts the records on one side of it, so further failures would only repeat the
      // first.
      break;
    }
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndPauseStopReachEverything) {
  AudioSource* s = Source("Effects");
  s->clip = Clip("Engine", 10);
  s->loop = true;
  s->Play();
  s->PlayOneShot(Clip("Pop", 0.2f), 0.5f);
  s->PlayOneShot(Clip("Pop", 0.2f), 0.5f);
  // The three voices are the looping clip and two one-shots of the same sound.
  EXPECT_EQ(silent().audibleVoices(), 3) << "one-shots do not cut the clip or each other";
  EXPECT_TRUE(silent().records()[1].oneShot);
  EXPECT_FLOAT_EQ(silent().records()[1].gain, 0.5f);

  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(silent().audibleVoices(), 0);
  // The ten steps below last 0.5 s, longer than a Pop. The position is compared exactly, since a
  // paused voice must not advance at all.
  const float at = s->time();
  world.Step(10, 0.05f);
  EXPECT_EQ(s->time(), at) << "paused voices keep their place";
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // 0.25 s is enough to finish the 0.2 s one-shots, which had played nothing before the pause.
  world.Step(5, 0.05f);
  EXPECT_EQ(silent().audibleVoices(), 1) << "the one-shots played out, the loop goes on";

  s->Play();  // restarts the clip alone
  EXPECT_EQ(silent().audibleVoices(), 1);
  EXPECT_NEAR(s->time(), 0, 1e-6f);
  s->PlayOneShot(Clip("Pop", 0.2f));
  // A one-shot is started just before, so that Stop is seen to reach it as well as the clip.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(silent().audibleVoices(), 0);

  s->PlayOneShot(nullptr);  // nothing to play, nothing breaks
  s->clip = nullptr;
  // Without a clip, Play must start nothing and leave the source not playing.
  s->Play();
  EXPECT_FALSE(s->isPlaying());
}

// The listener sits at z = -5 and the source takes the place of its parent at z = -1, which makes
// the distance 4. The gain is read from the newest record, so each change of settings is followed
// by a new one-shot where the played gain matters.
TEST_F(AudioSourceTest, SpatialSourcesFadeWithDistanceFromTheListener) {
  SceneObject* camera = world.Create("Camera");
  camera->AddComponent<AudioListener>();
  camera->transform().SetPosition({0, 0, -5});
  SceneObject* parent = world.Create("Wall");
  parent->transform().SetPosition({0, 0, -1});
  AudioSource* s =
      world.Create("AudioSourceEffects-WallBreak", &parent->transform())->AddComponent<AudioSource>();
  s->spatialBlend = 1;
  s->rolloffMode = AudioRolloffMode::Linear;
  s->minDistance = 1;
  s->maxDistance = 9;
  s->PlayOneShot(Clip("WallBreak", 1));  // 4 units away: (9 - 4) / 8 of the volume
  EXPECT_NEAR(silent().records().back().gain, 5.0f / 8.0f, 1e-5f);
  // Linear rolloff is held at both ends: 0.5 is nearer than the minimum of 1 and gives full
  // volume, 20 is beyond the maximum of 9 and gives none.
  EXPECT_NEAR(s->Attenuation(0.5f), 1, 1e-6f);
  EXPECT_NEAR(s->Attenuation(20), 0, 1e-6f);
  s->rolloffMode = AudioRolloffMode::Logarithmic;
  // Logarithmic rolloff is the minimum distance over the distance, here 1 / 4.
  EXPECT_NEAR(s->Attenuation(4), 0.25f, 1e-6f);
  s->spatialBlend = 0;
  s->PlayOneShot(Clip("Click", 1));
  EXPECT_FLOAT_EQ(silent().records().back().gain, 1) << "a 2D source ignores distance";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingASourceSilencesIt) {
  AudioSource* a = Source("A");
  a->clip = Clip("Hum", 5);
  a->Play();
  a->SetEnabled(false);
  EXPECT_EQ(silent().audibleVoices(), 0);
  a->Play();
  EXPECT_EQ(silent().audibleVoices(), 0) << "a disabled source plays nothing";

  AudioSource* b = Source("B");
  b->clip = Clip("Hum", 5);
  b->Play();
  world.scene().Destroy(&b->sceneObject());
  // The voice is counted after a step, so the test also holds if the object is removed at the end
  // of a frame and not at once.
  world.Step();
  EXPECT_EQ(silent().audibleVoices(), 0);

  // playOnAwake plays the clip as an instance is made.
  Scene templates(Scene::Mode::Dormant);
  SceneObject* prefab = templates.CreateObject("Jingle");
  prefab->AddComponent<AudioSource>()->clip = Clip("Jingle", 1);
  // The prefab sits in a dormant scene and the instance in the running one, where exactly one
  // voice must be heard. playOnAwake is not set here, so the test relies on it being on by
  // default.
  world.scene().Instantiate(*prefab);
  EXPECT_EQ(silent().audibleVoices(), 1);
  EXPECT_EQ(silent().records().back().clip, "Jingle");
}

TEST(AudioLoader, ClipsLoadByResourcePathAndBrokenFilesAreNamedOnce) {
  RegisterAudioComponents();
  testing_support::TestWorld world;
  content_test::ContentDir dir;
  dir.Write("Resources/Sounds/Effects/Pop.wav", Wav({.data = Samples16({1, 2, 3, 4})}));
  dir.Write("Resources/Sounds/Effects/Broken.wav", "RIFF....WAVEjunk");
  auto pop = Resources::Load<AudioClip>("Sounds/Effects/Pop");
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->name, "Pop");
  EXPECT_EQ(pop->frames(), 4);
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Effects/Broken"), nullptr);
  // The second load must fail as quietly as the first was loud: the count below allows a single
  // log line naming the file.
  EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Effects/Broken"), nullptr);
  int lines = 0;
  for (const std::string& l : world.log()) lines += l.find("Broken.wav") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // The broken file is left out of the result instead of being listed as an empty entry.
  EXPECT_EQ(Resources::LoadAll<AudioClip>("Sounds/Effects").size(), 1u);
}

TEST(AudioLoader, FlacAndOggClipsLoadByExtensionLikeWav) {
  RegisterAudioComponents();
  testing_support::TestWorld world;
  content_test::ContentDir dir;
  const std::vector<std::int16_t> tone = Tone(2, 22050);
  dir.Write("Resources/Sounds/Music/Loop.ogg", Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, tone));
  dir.Write("Resources/Sounds/Music/Theme.flac", Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 22050, tone));
  for (const char* path : {"Sounds/Music/Loop", "Sounds/Music/Theme"}) {
    const auto clip = Resources::Load<AudioClip>(path);
    ASSERT_NE(clip, nullptr) << path;
    // The tone lasts a quarter of a second, and the check allows a millisecond either way.
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f) << path;
  }
  EXPECT_EQ(Resources::LoadAll<AudioClip>("Sounds/Music").size(), 2u);
  EXPECT_TRUE(world.log().empty());
}

TEST(AudioSystem, TheEnvironmentCanHoldTheGameSilent) {
  testing_support::TestWorld world;
  // The variable and the default are set before the scene is made, because its audio system
  // chooses the back end. The variable must win over the request for a device.
  setenv("STRANDSAUR_AUDIO", "silent", 1);
  AudioSystem::SetDefaultOutput(AudioOutput::Device);
  Scene scene;
  EXPECT_NE(scene.System<AudioSystem>().silentBackend(), nullptr);
  // Both settings outlive this test, so they are put back for the tests that run after it in the
  // same process.
  AudioSystem::SetDefaultOutput(AudioOutput::Silent);
  unsetenv("STRANDSAUR_AUDIO");
}

// OpenAL Soft's "null" driver opens a device that plays into nothing: the real back end runs
// without a sound card. Skipped where the driver is not there.
TEST(OpenAlBackend, DrivesVoicesOnTheNullDevice) {
  // The driver choice is needed only while the back end is made, and is removed straight after so
  // that it does not affect other tests.
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string error;
  auto backend = MakeOpenAlBackend(error);
  unsetenv("ALSOFT_DRIVERS");
  if (!backend) GTEST_SKIP() << error;
  EXPECT_FALSE(backend->silent());
  // 30 s is far longer than the test runs, so a voice that becomes inactive was stopped and did
  // not simply play out.
  auto clip = AudioClip::Silence(30, 8000, 2);
  VoiceParams params;
  params.spatial = true;
  params.position = {2, 0, 3};
  const VoiceId a = backend->Start(clip, params, "A", false);
  const VoiceId b = backend->Start(clip, params, "B", true);  // the second voice shares the buffer
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_TRUE(backend->IsActive(a));
  backend->Pause(a);
  EXPECT_TRUE(backend->IsActive(a)) << "a paused voice is still there";
  backend->Resume(a);
  backend->SetListener({0, 1, 0}, axis::kForward, axis::kUp);
  params.gain = 0.5f;
  backend->SetParams(a, params);
  backend->Stop(a);
  EXPECT_FALSE(backend->IsActive(a));
  // Stopping one voice must not take away the buffer the other is still playing.
  EXPECT_TRUE(backend->IsActive(b));
  // 0 is the id that means no voice, and a missing clip must give it.
  EXPECT_EQ(backend->Start(nullptr, params, "C", false), 0u);
  backend->Step(0.016f);
  EXPECT_TRUE(backend->IsActive(b));
}

TEST(AudioLoader, TheShippedWallBreakClipLoads) {
  RegisterAudioComponents();
  testing_support::TestWorld world;
  Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
  auto clips = Resources::LoadAll<AudioClip>("Sounds/Effects");
  ASSERT_TRUE(clips.contains("WallBreak"));
  // Indexing the map would add an empty entry for a missing name, and the arrow would then follow
  // a null pointer; the assertion above rules that out.
  EXPECT_NEAR(clips["WallBreak"]->length(), 0.4f, 1e-3f);
  EXPECT_TRUE(world.log().empty());
}

namespace {
// Where each Ogg page starts.
std::vector<std::size_t> OggPages(const std::string& ogg) {
  // The search resumes 4 bytes on, just past the marker found, so each page is listed once and in
  // file order.
  std::vector<std::size_t> out;
  for (std::size_t at = ogg.find("OggS"); at != std::string::npos; at = ogg.find("OggS", at + 4))
    out.push_back(at);
  return out;
}
}  // namespace

// A damaged file plays as far as it goes, and says what is wrong with it: the game keeps the
// clip, the content checker refuses it (see AudioLoader.TheCheckerRefusesWhatTheGamePlaysInPart).
TEST(AudioClip, DamagedFilesKeepWhatCouldBeReadAndSayWhatIsWrong) {
  // Long enough (10 s) that 30% of it lies past the stream's headers.
  std::vector<std::int16_t> longTone;
  // Each tone is 0.25 s long, so 40 of them make the 10 s.
  for (int k = 0; k < 40; ++k) {
    const std::vector<std::int16_t> t = Tone(2, 22050);
    longTone.insert(longTone.end(), t.begin(), t.end());
  }
  const std::string ogg = Encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, longTone);
  const std::vector<std::size_t> pages = OggPages(ogg);
  // Enough pages must exist for the last one to be cut off with sound still left in those before
  // it.
  ASSERT_GE(pages.size(), 4u);
  std::vector<std::int16_t> samples(2000, 1000);
  std::string wav;
  // The mask keeps the low 16 bits, because a negative sample turned into unsigned has its upper
  // bits set as well.
  for (std::int16_t s : samples) Put16(wav, static_cast<unsigned>(s) & 0xffff);
  const std::string whole = Wav({.data = wav});
  std::string huge = whole;
  // The size lies behind the 12-byte RIFF header, the 24-byte format chunk and the 4 letters of
  // "data", hence offset 40. It is stored lowest byte first, so f0 ff ff ff reads as 0xfffffff0.
  huge.replace(40, 4, std::string("\xf0\xff\xff\xff", 4));  // the data chunk's size: 4294967280
  // The whole WAV has 44 header bytes and 4000 of data. 30% of that is 1213 bytes, which leaves
  // 1169 for samples: 584 whole mono frames and a spare byte.
  struct Case {
    const char* what;
    std::string bytes;
    const char* warning;
  } cases[] = {
      {"WAV cut to 30%", whole.substr(0, whole.size() * 3 / 10), "(should be"},
      {"WAV data size of 4294967280", huge, "data : 4294967280 (should be"},
      {"Ogg cut to 30%", ogg.substr(0, ogg.size() * 3 / 10), "breaks off inside a page"},
      {"Ogg without its last page", ogg.substr(0, pages.back()), "stops before its last page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error, warning;
    const auto clip = Parse(c.bytes, error, warning);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_GT(clip->frames(), 0);
    EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
  }
  // The undamaged stream is the counter-check: without it, a decoder that warned about each Ogg
  // file would pass.
  std::string error, warning;
  ASSERT_NE(Parse(ogg, error, warning), nullptr);
  EXPECT_EQ(warning, "") << "the whole stream";
}

TEST(AudioLoader, TheCheckerRefusesWhatTheGamePlaysInPart) {
  RegisterAudioComponents();
  testing_support::TestWorld world;
  content_test::ContentDir dir;
  // An empty main scene gives the checker a scene to read without errors of its own, so the single
  // error below must come from the sounds.
  dir.Write("scenes/Main.json", "[]");
  std::string wav;
  for (int k = 0; k < 400; ++k) Put16(wav, static_cast<unsigned>(k * 50));
  const std::string whole = Wav({.data = wav});
  dir.Write("Resources/Sounds/Whole.wav", whole);
  dir.Write("Resources/Sounds/Cut.wav", whole.substr(0, whole.size() * 3 / 10));
  const std::string root = dir.root().filename().string();
  std::vector<std::string> errors;
  for (const auto& e : CheckContent(dir.root()).errors) errors.push_back(e.ToString());
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // message begins with the text. The sizes in the brackets are left open.
  EXPECT_EQ(
      errors[0].rfind(root + "/Resources/Sounds/Cut.wav: a size in the header disagrees with the file (", 0),
      0u)
      << errors[0];
  // The file the checker has just refused still loads here, with the same reason in the log.
  const auto cut = Resources::Load<AudioClip>("Sounds/Cut");
  ASSERT_NE(cut, nullptr) << "the game plays what is there";
  EXPECT_TRUE(world.Logged("Cut.wav: a size in the header disagrees with the file"));
  EXPECT_TRUE(world.Logged("the clip keeps what could be read"));
}
