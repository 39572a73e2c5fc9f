/*
 * Runs the game's states and replaces the level between runs. SetState is the centre: it stores
 * the state, raises the listeners, then takes the steps of that state in order; listeners and
 * steps may call it again, and a transition counter lets the newest call win. Entering Home
 * destroys the old level and instantiates the next, while entering Playing starts the clock and a
 * new run number. Win, Lose and their delayed forms act on the registered game and take effect
 * only while it is Playing. The managers a step needs are looked up when it runs, and a missing
 * one is logged once and its work skipped.
 */
#include "frame/game.h"

#include <algorithm>
#include <functional>
#include <string>

#include "base/data_manager.h"
#include "base/level_screen.h"
#include "dna/input_controller.h"
#include "effects/vfx_manager.h"
#include "frame/resources_manager.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/services/services.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/cam.h"
#include "run/joystick.h"
#include "run/player.h"
#include "summon/summon_manager.h"

namespace game {

const char* StateName(States s) {
  switch (s) {
    case States::None:
      return "None";
    case States::Home:
      return "Home";
    case States::Playing:
      return "Playing";
    case States::Lose:
      return "Lose";
    case States::Win:
      return "Win";
  }
  return "?";
}

// Defined here, beside the types of the entries it checks, which the base of the components does
// not see. The player and the camera rig are the run's: for those two entries the liveness of the
// target is all that is tested.
bool KVBehaviour::IsInit() {
  return GAME && DATAMANAGER && RESOURCESMANAGER && platform::Alive(PLAYER) && platform::Alive(CAM);
}

void Game::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "menuHome", menuHome);
  Field(v, "menuGame", menuGame);
  Field(v, "menuLose", menuLose);
  Field(v, "menuWin", menuWin);
  Field(v, "trash", trash);
  Field(v, "vfxManager", vfxManager);
  Field(v, "inputController", inputController);
  Field(v, "summonManager", summonManager);
}

namespace {

/// Place of `o` in creation order: depth first over the roots, in scene order.
int CreationIndex(const platform::Scene& scene, const platform::SceneObject* o) {
  // A parent is counted before its children: roots A (with children B and C) and D get 0, 1, 2 and
  // 3. An object that the walk does not meet gives -1.
  int index = 0;
  int found = -1;
  // A std::function rather than a plain lambda, because the walk has to call itself by name.
  std::function<void(const platform::Transform&)> walk = [&](const platform::Transform& t) {
    if (found >= 0) return;
    if (&t.sceneObject() == o) found = index;
    ++index;
    for (const platform::Transform* c : t.children()) walk(*c);
  };
  for (const platform::SceneObject* r : scene.roots()) walk(r->transform());
  return found;
}

}  // namespace

void Game::CheckContent(platform::ContentChecks& checks) const {
  // `trash` is left out of this table on purpose of the check: SoftClearTrash accepts an empty
  // reference and makes a container of its own.
  const struct {
    const char* field;
    bool set;
  } references[] = {{"menuHome", bool(menuHome)},          {"menuGame", bool(menuGame)},
                    {"menuLose", bool(menuLose)},          {"menuWin", bool(menuWin)},
                    {"vfxManager", bool(vfxManager)},      {"inputController", bool(inputController)},
                    {"summonManager", bool(summonManager)}};
  for (const auto& r : references)
    if (!r.set) checks.Error(r.field, "not set: the game needs it to run a level");
  // Any menu shows and hides; only the screen of a level in play has the buttons, the colour
  // bar's highlight and the stick the level asks of it.
  if (menuGame && !InGameMenu())
    checks.Error("menuGame",
                 "not the screen of a level in play (MenuGame): no create or race button, no stick");

  const platform::Scene& s = scene();
  const platform::Component* services = s.FindComponent<KVManager>(true);
  const platform::Component* rig = s.FindComponent<Cam>(true);
  const struct {
    const char* what;
    bool present;
  } singletons[] = {
      {"services root (KVManager)", services != nullptr},
      {"progress store (DataManager)", s.FindComponent<DataManager>(true) != nullptr},
      {"level catalogue (ResourcesManager)", s.FindComponent<ResourcesManager>(true) != nullptr},
      {"player (Player)", s.FindComponent<Player>(true) != nullptr},
      {"camera rig (Cam)", rig != nullptr}};
  for (const auto& one : singletons)
    if (!one.present) checks.Error("", std::string("no ") + one.what + " in the scene beside the game");

  // Both comparisons are strict, so a component on the game's own object passes either way. With
  // the services at 0, the game at 5 and the rig at 9 nothing is reported; a rig at 3 would be.
  const int self = CreationIndex(s, &sceneObject());
  if (services && CreationIndex(s, &services->sceneObject()) > self)
    checks.Error("",
                 "the services root (KVManager) comes after the game: the services must be created first");
  if (rig && CreationIndex(s, &rig->sceneObject()) < self)
    checks.Error("",
                 "the camera rig (Cam) comes before the game: it listens to the game's states from its "
                 "creation, so it must come after");
}

void Game::OnCreate() {
  KVBehaviour::OnCreate();
  // Registration comes at creation, ahead of the first state change in OnStart, since OnStart,
  // Win, Lose and the delayed ends all reach the game through game().
  SetGame(this);
  ListenToSummons();
}

void Game::OnStart() {
  // The step from None to Home is what loads the first level, through Reset.
  if (Game* g = game().Get()) g->SetState(States::Home);
}

// The text of `what` is the key: "kvManager" found missing in a Lose and again in a later Win
// gives a single line. Callers must therefore use the same spelling for the same reference.
void Game::Missing(const char* what) {
  if (std::find(_reportedMissing.begin(), _reportedMissing.end(), what) != _reportedMissing.end()) return;
  _reportedMissing.emplace_back(what);
  platform::LogLine("[Game] no ", what, " in the scene: skipped");
}

void Game::SetState(States v) {
  // Writing the current state again has no effect at all, so a second Home neither reloads the
  // level nor raises the listeners.
  if (v == _state) return;
  _state = v;
  if (v == States::Playing) {
    // Done before the listeners are raised, so that one which asks for WinAfter or LoseAfter at
    // once ties its wait to the new run and not to the one before.
    ++_run;
    _playStart = platform::Time::time();
  }
  // A listener or a step that writes the state again runs the newer transition at once; this one
  // then ends where it stands, so that no listener hears an older state after a newer one and the
  // menu on screen is the one of the state the game is in.
  const unsigned transition = ++_transitions;
  // Suppose this transition is number 7 and a listener sets another state: that call makes the
  // counter 8 and runs to its end, then control returns here, where 7 no longer matches and
  // everything left is skipped.
  auto current = [this, transition] { return _transitions == transition; };
  auto step = [&current](auto&& run) {
    if (current()) run();
  };
  platform::LogLine("[Game] state ", StateName(v));
  scene().System<platform::Services>().SetPlaying(v == States::Playing);
  _onStateChanged.RaiseWhile(current, v);
  switch (v) {
    case States::None:
      break;
    case States::Home:
      // Hiding must come before showing in each state, because HideAllMenus also hides the menu
      // that is about to be shown.
      step([&] { HideAllMenus(); });
      step([&] { ShowMenu(menuHome.Get(), "menuHome"); });
      step([&] { Reset(); });
      break;
    case States::Playing:
      step([&] {
        // The checks are nested, so without the services root the progress store is neither asked
        // for nor reported here.
        if (KVManager* root = Found(kvManager().Get(), "kvManager")) {
          if (DataManager* data = Found(dataManager().Get(), "dataManager"))
            root->OnGameStarted(data->GetLevel());
        }
      });
      step([&] { HideAllMenus(); });
      step([&] { ShowMenu(menuGame.Get(), "menuGame"); });
      break;
    case States::Lose:
      step([&] {
        if (KVManager* root = Found(kvManager().Get(), "kvManager")) root->OnGameFinished(false, 0.0f);
      });
      step([&] { PlayEffect(kvManager(), sounds::LOSE); });
      step([&] { HideAllMenus(); });
      step([&] { ShowMenu(menuLose.Get(), "menuLose"); });
      break;
    case States::Win:
      step([&] {
        if (ResourcesManager* rm = Found(resourcesManager().Get(), "resourcesManager"))
          rm->SetMapLast(nullptr);
      });
      step([&] {
        if (KVManager* root = Found(kvManager().Get(), "kvManager")) root->OnGameFinished(true, 0.0f);
      });
      step([&] { PlayEffect(kvManager(), sounds::WIN); });
      step([&] {
        if (DataManager* data = Found(dataManager().Get(), "dataManager")) data->NextLevel();
      });
      // RecordWin takes the name and par from the level instance still on screen, not from the
      // stored level number, so NextLevel running first does not file the time under the wrong
      // level. It must come before the win menu is shown, which reads the result.
      step([&] { RecordWin(); });
      step([&] { HideAllMenus(); });
      step([&] { ShowMenu(menuWin.Get(), "menuWin"); });
      break;
  }
}

void Game::Win() {
  // The Playing test makes the first end of a run the only one: once the state is Win, a late Lose
  // or a second Win does nothing.
  if (Game* g = game().Get(); g && g->state() == States::Playing) g->SetState(States::Win);
}

void Game::Lose() {
  if (Game* g = game().Get(); g && g->state() == States::Playing) g->SetState(States::Lose);
}

void Game::WinAfter(float delay) {
  EndRunAfter(delay, true);
}

void Game::LoseAfter(float delay) {
  EndRunAfter(delay, false);
}

void Game::EndRunAfter(float delay, bool win) {
  Game* g = Found(game().Get(), "game");
  if (!g) return;
  // The callback is the game's own, so it is dropped only with the game itself.
  g->InvokeCallback(delay, [g, run = g->_run, win] {
    // A wait asked for in run 3 that fires in run 4 stops here. If the player went Home and has
    // not started again, the run number still matches, and it is the Playing test in Win or Lose
    // that stops it.
    if (g->_run != run) return;
    if (win)
      g->Win();
    else
      g->Lose();
  });
}

void Game::ShowMenu(AMenu* menu, const char* field) {
  if (AMenu* m = Found(menu, field)) m->Display();
}

void Game::HideAllMenus() {
  const std::pair<AMenu*, const char*> menus[] = {{menuHome.Get(), "menuHome"},
                                                  {menuGame.Get(), "menuGame"},
                                                  {menuLose.Get(), "menuLose"},
                                                  {menuWin.Get(), "menuWin"}};
  for (auto [menu, field] : menus)
    if (AMenu* m = Found(menu, field)) m->Hide();
}

void Game::Reset() {
  // Comes first, so the old level and its effects go even when no new level can be found below.
  ClearTrash();
  ResourcesManager* rm = Found(resourcesManager().Get(), "resourcesManager");
  if (!rm) return;
  Map* level = rm->GetMap().Get();
  if (!level) {
    platform::Log::Line("[Game] the level catalogue gave no level template: nothing to play");
    return;
  }
  // What the catalogue gives is a template; the copy goes under the game's own object, and `_map`
  // is pointed at the copy, so that ClearTrash destroys the instance and not the template.
  platform::SceneObject* copy = scene().Instantiate(level->sceneObject(), &transform());
  _map = copy->GetComponent<Map>();
  platform::LogLine("[Game] level ", copy->name, " loaded");
  // What only the level before used (its summon's sounds and pictures) need not stay loaded for
  // the rest of the run.
  rm->UnloadUnusedAssets();
}

SummonManager* Game::Summons() const {
  return summonManager.Get();
}

VfxManager* Game::Effects() const {
  return vfxManager.Get();
}

InputController* Game::StrandInput() const {
  return inputController.Get();
}

LevelScreen* Game::InGameMenu() const {
  // An unset menu and a menu of another type both give nullptr. RaceJoystick passes that on to its
  // callers, and CheckContent uses it to tell a wrong menu from a missing one.
  return dynamic_cast<LevelScreen*>(menuGame.Get());
}

Joystick* Game::RaceJoystick() const {
  const LevelScreen* menu = InGameMenu();
  return menu ? menu->RaceStick() : nullptr;
}

platform::Transform* Game::LevelRoot() const {
  Map* level = _map.Get();
  return level ? &level->transform() : nullptr;
}

void Game::SoftClearTrash() {
  // Nothing to destroy is a normal case. The reference is replaced in the same call, so effects
  // spawned later in this frame go under the new container and outlive the old one.
  if (platform::Transform* old = trash.Get()) scene().Destroy(&old->sceneObject());
  trash = &KvSceneObjectExtensions::AddSceneObject(sceneObject(), "Trash")->transform();
}

void Game::ClearTrash() {
  SoftClearTrash();
  if (Map* m = _map.Get()) scene().Destroy(&m->sceneObject());
}

void Game::RecordWin() {
  DataManager* data = Found(dataManager().Get(), "dataManager");
  const Map* level = _map.Get();
  if (!data || !level) return;
  // The difference is taken in double and only then narrowed, so a long session costs no
  // precision: a start at 12.5 and a win at 40.0 give 27.5 seconds. The clock is game time, as in
  // the delayed ends.
  const float seconds = static_cast<float>(platform::Time::time() - _playStart);
  _lastWin = data->RecordWin(level->sceneObject().name, seconds, level->par);
  _lastWinPar = level->par;
}

}  // namespace game
