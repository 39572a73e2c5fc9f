#include "app/game_life.h"

#include "frame/game.h"
#include "frame/kv_behaviour.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/player.h"

namespace app {
namespace {

game::SoundManager* Sound() {
  game::KVManager* root = game::KVBehaviour::KVMANAGER.Get();
  return root ? root->soundManager.Get() : nullptr;
}

}  // namespace

AppLifeHooks GameAppLife() {
  AppLifeHooks life;
  life.background = [] {
    if (game::SoundManager* s = Sound()) s->PauseMusic();
  };
  life.foreground = [] {
    if (game::SoundManager* s = Sound()) s->ResumeMusic();
  };
  life.lowMemory = [] {
    platform::LogLine("low memory: ", platform::Resources::UnloadUnusedAssets(), " cached assets released");
  };
  life.resumeNeedsTouch = [] {
    const game::Game* g = game::KVBehaviour::GAME.Get();
    const game::Player* p = game::KVBehaviour::PLAYER.Get();
    return g && g->state() == game::States::Playing && p && p->isAlive && !p->runEnded();
  };
  return life;
}

}  // namespace app
