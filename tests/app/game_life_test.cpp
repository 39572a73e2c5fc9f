// The game's answers to the app's life events, on a game world with its services root: the music
// stops as the app leaves (or its window is put away) and comes back with it, a race that was running asks
// for a touch before it goes on, and low memory releases the cached assets nothing holds.

#include "app/game_life.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/resources.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_data_manager.h"
#include "publisher/sound_manager.h"
#include "run/player.h"

using namespace platform;
using game_test::GameWorld;

namespace {
/// A tenth of a second of 8 kHz mono silence as a PCM WAV file.
std::string SilentWav() {
  const std::uint32_t frames = 800, rate = 8000, dataBytes = frames * 2;
  std::string w;
  auto put = [&w](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  w += "RIFF";
  put(36 + dataBytes, 4);
  w += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  w += "data";
  put(dataBytes, 4);
  w.append(dataBytes, '\0');
  return w;
}

struct LifeWorld : GameWorld {
  AudioSource* music = nullptr;
  game::Player* player = nullptr;
  explicit LifeWorld(bool adverts = false) {
    if (adverts) config->adverts = ConfiguredAdverts();
    config->InterstitialInterval = 0;
    config->SoundMusic = true;
    services().SetHeadless(true);
    content.Write("Resources/Sounds/Musics/Loop.wav", SilentWav());
    Build();
    music = world.Create("Music")->AddComponent<AudioSource>();
    music->clip = Resources::Load<AudioClip>("Sounds/Musics/Loop");
    music->loop = true;
    music->Play();
    sound->audioSourceMusics = music;
    player = world.Create("Player")->AddComponent<game::Player>();
    player->SetPlayer(player);
    world.Step();
  }
};
}  // namespace

// The two ways the game stops while the music would play on: the app goes to the background (a
// phone), the window is minimised or loses the focus (a desktop).
struct Away {
  const char* what;
  std::function<void()> app::AppLifeHooks::*leave;
  std::function<void()> app::AppLifeHooks::*back;
};
const Away kAways[] = {
    {"the app in the background", &app::AppLifeHooks::background, &app::AppLifeHooks::foreground},
    {"the window put away", &app::AppLifeHooks::pause, &app::AppLifeHooks::resume}};

TEST(GameAppLife, TheMusicLeavesWithTheAppAndComesBackWhereTheSwitchAllowsIt) {
  for (const Away& away : kAways) {
    SCOPED_TRACE(away.what);
    LifeWorld w;
    const app::AppLifeHooks life = app::GameAppLife();
    ASSERT_TRUE(w.music->isPlaying());
    (life.*away.leave)();
    EXPECT_FALSE(w.music->isPlaying());
    (life.*away.back)();
    EXPECT_TRUE(w.music->isPlaying());
    // Switched off while away: it stays off.
    (life.*away.leave)();
    w.kvData->ToggleSoundMusic();
    (life.*away.back)();
    EXPECT_FALSE(w.music->isPlaying());
  }
}

TEST(GameAppLife, BackFromTheBackgroundUnderAnAdvertTheMusicWaitsForItsClose) {
  for (const Away& away : kAways) {
    SCOPED_TRACE(away.what);
    LifeWorld w(true);
    const app::AppLifeHooks life = app::GameAppLife();
    w.ads->ShowInterstitial([] {});  // the gate's first request never shows: it arms
    w.world.StepSeconds(1);
    w.ads->ShowInterstitial([] {});
    w.world.Step();
    ASSERT_TRUE(w.ads->IsInterstitialOrRewardedVisible());
    ASSERT_FALSE(w.music->isPlaying()) << "the advert pauses the music";
    (life.*away.leave)();
    (life.*away.back)();
    EXPECT_FALSE(w.music->isPlaying()) << "not under the advert";
    w.world.StepSeconds(1.5f);
    ASSERT_FALSE(w.ads->IsInterstitialOrRewardedVisible());
    EXPECT_TRUE(w.music->isPlaying()) << "the advert's close brings it back";
  }
}

TEST(GameAppLife, OnlyARunningRaceWaitsForATouch) {
  struct Case {
    const char* what;
    game::States state;
    bool alive;
    bool waits;
  };
  for (const Case c : {Case{"racing", game::States::Playing, true, true},
                       Case{"painting the strand (no run yet)", game::States::Playing, false, false},
                       Case{"on the home screen", game::States::Home, false, false},
                       Case{"on the win screen", game::States::Win, false, false}}) {
    SCOPED_TRACE(c.what);
    LifeWorld w;
    w.game->SetState(c.state);
    w.player->isAlive = c.alive;
    EXPECT_EQ(app::GameAppLife().resumeNeedsTouch(), c.waits);
  }
}

TEST(GameAppLife, HomeWinAndLoseAreStillScreensAndTheLevelIsNot) {
  struct Case {
    game::States state;
    bool still;
  };
  for (const Case c :
       {Case{game::States::Home, true}, Case{game::States::Win, true}, Case{game::States::Lose, true},
        Case{game::States::Playing, false}, Case{game::States::None, false}}) {
    SCOPED_TRACE(game::StateName(c.state));
    LifeWorld w;
    w.game->SetState(c.state);
    EXPECT_EQ(app::GameAppLife().stillScreen(), c.still);
  }
}

TEST(GameAppLife, LowMemoryReleasesWhatNothingHolds) {
  LifeWorld w;
  w.content.Write("Resources/Sounds/Musics/Spare.wav", SilentWav());
  const std::weak_ptr<AudioClip> held = w.music->clip.Shared();
  const std::weak_ptr<AudioClip> loose = Resources::Load<AudioClip>("Sounds/Musics/Spare");
  ASSERT_FALSE(held.expired());
  ASSERT_FALSE(loose.expired()) << "the store keeps what it loaded";
  w.world.ClearLog();
  app::GameAppLife().lowMemory();
  EXPECT_TRUE(w.world.Logged("low memory: "));
  EXPECT_FALSE(held.expired()) << "the playing music keeps its clip";
  EXPECT_TRUE(loose.expired()) << "a clip nothing holds is read again when next asked for";
  EXPECT_TRUE(Resources::Load<AudioClip>("Sounds/Musics/Spare")) << "and it can be";
}
