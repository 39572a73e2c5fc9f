// The summon, conducted: what follows the strand's start, its painting and its burst, in order.
// The strand only says that it started (it becomes the summon's current strand), that it is
// painted (the create button comes up) and that it burst; the burst's sound and effect,
// the dinosaur at the race start, the follow view and the race button are the game's to sequence.

#include "base/data_manager.h"
#include "base/level_screen.h"
#include "dna/dna.h"
#include "effects/vfx_manager.h"
#include "frame/game.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/cam.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

namespace {

/// The strand's burst effect, and its child that flashes white over the strand.
constexpr const char* BURST_EFFECT = "MagicExplosion";
constexpr const char* BURST_FLASH = "Flash";

// The burst's white flash fills most of the screen: with reduced motion the sparks play without
// it. The burst just spawned is the last copy of its effect under the "Trash" container.
void DropBurstFlash(const platform::Transform* trash) {
  if (!trash) return;
  for (int i = trash->childCount() - 1; i >= 0; --i) {
    const platform::Transform* burst = trash->GetChild(i);
    if (burst->sceneObject().name != BURST_EFFECT) continue;
    if (platform::Transform* flash = burst->Find(BURST_FLASH)) flash->sceneObject().SetActive(false);
    return;
  }
}

}  // namespace

void Game::ListenToSummons() {
  // One set of listeners for the whole run, subscribed by the first game: each hands the strand
  // to the game registered when it is raised, as every step reads the registered one, so a game
  // that goes leaves nothing to skip behind.
  static const bool listening = [] {
    Dna::OnStarted().Subscribe([](Dna& strand) {
      if (Game* g = GAME.Get())
        if (SummonManager* summon = g->summonManager.Get()) summon->currentDna = &strand;
    });
    Dna::OnFullyColored().Subscribe([](Dna& /*strand*/) {
      if (Game* g = GAME.Get())
        if (LevelScreen* menu = g->InGameMenu()) menu->ShowCreateDinoButton();
    });
    Dna::OnBurst().Subscribe([](Dna& strand) {
      if (Game* g = GAME.Get()) g->ConductSummon(strand);
    });
    return true;
  }();
  static_cast<void>(listening);
}

void Game::ConductSummon(Dna& strand) {
  PlayEffect(kvManager(), sounds::BURST);
  if (VfxManager* vfx = vfxManager.Get()) {
    const platform::Transform* at = strand.fxPos.Get();
    vfx->GetNPlayVfx(BURST_EFFECT, at ? at->position() : strand.transform().position(),
                     platform::Quat(1, 0, 0, 0), 2.0f);
    if (KVManager::MotionReduced(kvManager().Get())) DropBurstFlash(trash.Get());
  }
  if (SummonManager* summon = summonManager.Get()) {
    // The dinosaur stands where the race starts, under the player's movement controller.
    const Player* p = player().Get();
    MvtController* mvt = p ? p->playerMvtController.Get() : nullptr;
    summon->SpawnDino(mvt ? mvt->transform().position() : strand.transform().position(),
                      mvt ? &mvt->transform() : nullptr);
    summon->ShowDinoNameAndIndex();
    // The collection: an entry's first summon ever is news, which the reveal shows.
    const Dino* dino = summon->currentDino.Get();
    DataManager* data = dataManager().Get();
    _lastSummonNew = dino && data && data->SetDinoFound(dino->dinoName);
    if (dino && data) data->AddSkinSeen(dino->dinoName, static_cast<int>(dino->bodyTexture));
  }
  if (Cam* c = cam().Get()) {
    c->SetCamFollow();
    c->SetCamOnSkyboxMode();
  }
  if (LevelScreen* menu = InGameMenu()) menu->ShowRaceButton();
}

}  // namespace game
