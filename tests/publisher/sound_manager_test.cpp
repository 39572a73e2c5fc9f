/*
 * Plays effects and music through the sound manager and reads the outcome from a silent audio
 * backend that records each play. The clips are generated WAV files written into the world's
 * content before it is built, so the real loading path runs without sound hardware. Effects are
 * checked for throttling, source reuse and the two switches, one in the configuration and one
 * belonging to the player. Music is checked for pausing and resuming, first by direct calls and
 * then through a whole advert.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/game_world_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;

namespace {

/// A tenth of a second of 8 kHz mono silence as a PCM WAV file.
std::string SilentWav() {
  // 800 frames at 8000 per second last 0.1 s; at two bytes a frame that makes 1600 data bytes.
  const std::uint32_t frames = 800, rate = 8000, dataBytes = frames * 2;
  std::string w;
  // WAV numbers are little-endian, so the lowest byte goes first whatever the host's own order:
  // 1600 is written as 40 06 00 00.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  w += "RIFF";
  // Counts what follows this field: 36 bytes of remaining header plus 1600 of data give 1636, and
  // the whole file is 1644 bytes. A wrong size can make a reader reject the file.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  // Length of the format block. Its fields must follow in this order: PCM, one channel, sample
  // rate, bytes per second (16000), bytes per frame (2) and bits per sample (16).
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataBytes);
  w.append(dataBytes, '\0');
  return w;
}

// Both the switches and the two clips have to be in place before Build. PlayEffect takes the bare
// file name, so "Pop" stands for Sounds/Effects/Pop.
struct SoundWorld : GameWorld {
  explicit SoundWorld(bool soundEffects = true) {
    config->SoundEffect = soundEffects;
    config->SoundMusic = true;
    content.Write("Resources/Sounds/Effects/Pop.wav", SilentWav());
    content.Write("Resources/Sounds/Effects/Crash.wav", SilentWav());
    Build(false);
  }
  SilentAudioBackend& backend() { return *scene().System<AudioSystem>().silentBackend(); }
  int Plays(const std::string& clip) {
    int n = 0;
    for (const PlayRecord& r : backend().records()) n += r.clip == clip;
    return n;
  }
  // The manager keeps effect sources as its direct children, named after the effect. Counting
  // equal names therefore tells reuse from a newly added source.
  int SourcesNamed(const std::string& name) {
    int n = 0;
    for (Transform* c : sound->transform().children()) n += c->sceneObject().name == name;
    return n;
  }
};

/// A looping music source playing `clipPath`, handed to the world's sound manager.
AudioSource* PlayMusic(GameWorld& w, const std::string& clipPath) {
  auto* music = w.world.Create("Music")->AddComponent<AudioSource>();
  music->clip = Resources::Load<AudioClip>(clipPath);
  music->loop = true;
  // Starts the source itself and not through the manager, so the music is known to be playing
  // before the manager's switches are tested.
  music->Play();
  w.sound->audioSourceMusics = music;
  return music;
}

}  // namespace

TEST(SoundManager, SameEffectAndKeyPlaysOncePerDeltaOnTheGameClock) {
  SoundWorld w;
  w.sound->PlayEffect("Pop", 0.5f, 1.2f, "hoop", 0.3f);
  w.sound->PlayEffect("Pop", 0.5f, 1.2f, "hoop", 0.3f);
  EXPECT_EQ(w.Plays("Pop"), 1);
  ASSERT_FALSE(w.backend().records().empty());
  EXPECT_FLOAT_EQ(w.backend().records().back().pitch, 1.2f);
  EXPECT_TRUE(w.backend().records().back().oneShot);
  Time::SetTimeScale(0);
  // Half a second of frames is longer than the 0.3 window, so a throttle on real time would let
  // the next call through.
  w.world.StepSeconds(0.5f);
  w.sound->PlayEffect("Pop", 0.5f, 1.2f, "hoop", 0.3f);
  EXPECT_EQ(w.Plays("Pop"), 1) << "a frozen game clock keeps the throttle closed";
  Time::SetTimeScale(1);
  w.world.StepSeconds(0.35f);
  w.sound->PlayEffect("Pop", 0.5f, 1.2f, "hoop", 0.3f);
  EXPECT_EQ(w.Plays("Pop"), 2);
  EXPECT_EQ(w.SourcesNamed("AudioSourceEffects-Pop"), 1) << "the effect's source is reused";
}

TEST(SoundManager, DifferentKeysPlayOnTwoSourcesOfTheSameName) {
  SoundWorld w;
  // A window of 10 seconds would block a repeat under a shared key, so two plays show that the key
  // takes part in the throttle. The sources share a name because it comes from the effect alone.
  w.sound->PlayEffect("Pop", 1, 1, "a", 10);
  w.sound->PlayEffect("Pop", 1, 1, "b", 10);
  EXPECT_EQ(w.Plays("Pop"), 2);
  EXPECT_EQ(w.SourcesNamed("AudioSourceEffects-Pop"), 2);
}

TEST(SoundManager, SwitchesAndMissingClips) {
  {
    SoundWorld w(false);  // the feature is absent from the configuration
    w.sound->PlayEffect("Pop");
    EXPECT_EQ(w.Plays("Pop"), 0);
  }
  SoundWorld w;
  w.kvData->ToggleSoundEffect();
  w.sound->PlayEffect("Pop");
  EXPECT_EQ(w.Plays("Pop"), 0) << "the player switched effects off";
  // Switched back on first, so that the missing clip below is reached and reported.
  w.kvData->ToggleSoundEffect();
  w.sound->PlayEffect("Nope");
  EXPECT_TRUE(w.world.Logged("[SOUNDMANAGER] EFFECT NOT FOUND Nope"));
  SoundEffectSetup looping;
  looping.loop = true;
  w.sound->PlayEffect("Crash", looping);
  ASSERT_FALSE(w.backend().records().empty());
  EXPECT_TRUE(w.backend().records().back().loop);
}

TEST(SoundManager, MusicPausesForAnAdvertAndResumesOnlyWhereAllowed) {
  SoundWorld w;
  AudioSource* music = PlayMusic(w, "Sounds/Effects/Crash");
  w.sound->PauseMusic();
  EXPECT_FALSE(music->isPlaying());
  w.sound->ResumeMusic();
  EXPECT_TRUE(music->isPlaying());
  w.kvData->ToggleSoundMusic();
  w.sound->CheckStartStopMusic();
  EXPECT_FALSE(music->isPlaying()) << "the settings switch pauses the music";
  // Makes the call an advert makes on closing. It has to consult the player's switch, or each
  // advert would restart music that was turned off.
  w.sound->ResumeMusic();
  EXPECT_FALSE(music->isPlaying()) << "an advert closing does not bring back switched-off music";
  w.kvData->ToggleSoundMusic();
  w.sound->CheckStartStopMusic();
  EXPECT_TRUE(music->isPlaying());
}

TEST(SoundManager, AnAcceptedAdvertPausesTheMusicUntilItCloses) {
  GameWorld w;
  w.config->SoundMusic = true;
  w.config->adverts = GameWorld::ConfiguredAdverts();
  w.config->InterstitialInterval = 0;
  w.content.Write("Resources/Sounds/Musics/Theme.wav", SilentWav());
  w.Build(false);
  AudioSource* music = PlayMusic(w, "Sounds/Musics/Theme");
  w.ads->ShowInterstitial([] {});  // arms the gate
  w.world.StepSeconds(1);
  // The first request started no advert, so this is the one that counts; the music must already be
  // silent when it returns.
  ASSERT_TRUE(w.ads->ShowInterstitial([] {}));
  EXPECT_FALSE(music->isPlaying()) << "paused from the accepted request on";
  w.world.StepSeconds(1.5f);
  EXPECT_FALSE(w.ads->interstitialVisible());
  EXPECT_TRUE(music->isPlaying()) << "back once the advert closed";
}
