/*
 * Builds the callbacks through which the host pauses and resumes music, frees cached assets and
 * asks about the race or the screen. Those that need a game object look it up afresh when they
 * fire, so without it they do nothing or answer false.
 */
#include "app/game_life.h"

#include "base/kv_behaviour.h"
#include "frame/game.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/player.h"

namespace app {
namespace {

game::SoundManager* Sound() {
  game::KVManager* root = game::KVBehaviour::KVMANAGER.Get();
  return root ? root->soundManager.Get() : nullptr;
}

void PauseMusic() {
  if (game::SoundManager* s = Sound()) s->PauseMusic();
}

void ResumeMusic() {
  // An advert still on screen keeps the music paused; its close brings it back.
  game::KVManager* root = game::KVBehaviour::KVMANAGER.Get();
  // With no adverts manager the test counts as no advert, and the music resumes.
  if (const game::AdsManager* ads = root ? root->adsManager.Get() : nullptr;
      ads && ads->IsInterstitialOrRewardedVisible())
    return;
  if (game::SoundManager* s = Sound()) s->ResumeMusic();
}

}  // namespace

AppLifeHooks GameAppLife() {
  AppLifeHooks life;
  life.background = &PauseMusic;
  life.foreground = &ResumeMusic;
  // A minimised or unfocused window pauses the game; the music pauses with it.
  life.pause = &PauseMusic;
  life.resume = &ResumeMusic;
  // The release happens while the log call's arguments are evaluated, so dropping the log line
  // would drop the release too.
  life.lowMemory = [] {
    platform::LogLine("low memory: ", platform::Resources::UnloadUnusedAssets(), " cached assets released");
  };
  // Playing alone is not enough: DevRace enters that state at the summon, frames before
  // SetPlayerAlive starts the run.
  life.resumeNeedsTouch = [] {
    const game::Game* g = game::KVBehaviour::GAME.Get();
    const game::Player* p = game::KVBehaviour::PLAYER.Get();
    return g && g->state() == game::States::Playing && p && p->isAlive && !p->runEnded();
  };
  life.stillScreen = [] {
    const game::Game* g = game::KVBehaviour::GAME.Get();
    if (!g) return false;
    const game::States s = g->state();
    return s == game::States::Home || s == game::States::Win || s == game::States::Lose;
  };
  return life;
}

}  // namespace app
