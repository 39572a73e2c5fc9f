#include "app/dev_race.h"

#include "dna/dna.h"
#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "presentation/menu_game.h"
#include "run/cam.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

void DevRace::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "course", course);
  Field(v, "dino", dino);
}

namespace {
// Frames between the summon and the start of the run: the view settles behind the dinosaur
// first, as it has when a player presses the race button, so that the first steering keys are
// read relative to the follow view and not to the strand's.
constexpr int kSettleFrames = 60;
}  // namespace

void DevRace::OnUpdate() {
  // First frame: the game has come home with its own level; the course replaces it. Second: the
  // course's start step has run (the player reset, the strand spawned): the summon. Then, once
  // the view has settled, the race begins.
  const int step = step_++;
  if (step == 0) LoadCourse();
  if (step == 1) summoned_ = Summon();
  if (step == 1 + kSettleFrames && summoned_) StartRun();
}

void DevRace::LoadCourse() {
  if (course.empty()) return;
  Game* g = game().Get();
  ResourcesManager* rm = resourcesManager().Get();
  if (!g || !rm) {
    platform::LogLine("[DevRace] no game or level catalogue in the scene: course ", course, " not played");
    return;
  }
  const platform::SceneObject* level = platform::Resources::Load<platform::SceneObject>("Maps/" + course);
  Map* map = level ? level->GetComponent<Map>() : nullptr;
  if (!map) {
    platform::LogLine("[DevRace] Maps/", course, " is no level template: the game's own level is played");
    return;
  }
  platform::LogLine("[DevRace] course ", course);
  rm->SetMapLast(map);
  g->SetState(States::None);
  g->SetState(States::Home);
}

bool DevRace::Summon() {
  if (dino.empty()) return false;
  Game* g = game().Get();
  SummonManager* summon = g ? g->summonManager.Get() : nullptr;
  Player* p = player().Get();
  if (!summon || !p) {
    platform::LogLine("[DevRace] no summon or player in the scene: ", dino, " does not race");
    return false;
  }
  int index = -1;
  for (std::size_t i = 0; i < summon->allDinos.size(); ++i) {
    const Dino* entry = summon->allDinos[i].Get();
    if (entry && entry->dinoName == dino) index = static_cast<int>(i);
  }
  if (index < 0) {
    platform::LogLine("[DevRace] no roster entry named ", dino, ": nothing races");
    return false;
  }
  g->SetState(States::Playing);
  // The strand is not painted: it goes as if it had burst.
  // The strand may have been spawned this very frame, before its start has registered it.
  for (Dna* strand : scene().FindComponents<Dna>(true)) strand->sceneObject().SetActive(false);
  const bool forced = summon->forceDino;
  const std::int32_t forcedIndex = summon->summonIndex;
  summon->forceDino = true;
  summon->summonIndex = index;
  MvtController* mvt = p->playerMvtController.Get();
  summon->SpawnDino(mvt ? mvt->transform().position() : platform::Vec3(0), mvt ? &mvt->transform() : nullptr);
  summon->forceDino = forced;
  summon->summonIndex = forcedIndex;
  // The view a summon leaves: the follow camera over the sky, the colour bar folded away.
  if (Cam* c = cam().Get()) {
    c->SetCamFollow();
    c->SetCamOnSkyboxMode();
  }
  if (MenuGame* menu = MenuAs<MenuGame>(g->menuGame)) menu->HideButtonsBanner();
  return summon->currentDino.Get() != nullptr;
}

void DevRace::StartRun() {
  Player* p = player().Get();
  if (!p) return;
  platform::LogLine("[DevRace] racing ", dino);
  p->SetDinoToPlayer();
  p->SetPlayerAlive();
}

}  // namespace game
