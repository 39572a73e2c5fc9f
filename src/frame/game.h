#pragma once
// Game: the one state machine of the running game. Each change of state raises onStateChanged,
// switches the menus, reports level starts and ends to the services root, advances the stored
// level after a win and, on the way home, replaces the level on screen. It owns the "Trash"
// container under which everything spawned for the current level goes.

#include <cstdint>
#include <optional>

#include "base/game_flow.h"
#include "base/kv_behaviour.h"
#include "base/level_record.h"
#include "platform/core/reflect.h"

namespace game {

class Map;
class VfxManager;
class InputController;
class SummonManager;
class Dna;

class Game : public KVBehaviour, public GameFlow {
 public:
  static constexpr const char* kTypeName = "Game";

  // The menus are shown and hidden only; the screen of a level in play is asked for more through
  // LevelScreen (InGameMenu).
  platform::Ref<AMenu> menuHome;
  platform::Ref<AMenu> menuGame;
  platform::Ref<AMenu> menuLose;
  platform::Ref<AMenu> menuWin;
  /// The current "Trash" container; replaced on every level load and level start.
  platform::Ref<platform::Transform> trash;
  platform::Ref<VfxManager> vfxManager;
  platform::Ref<InputController> inputController;
  platform::Ref<SummonManager> summonManager;

  void Reflect(platform::FieldVisitor& v) override;

  States state() const override { return _state; }
  /// The transition: nothing when `v` is the current state; else store, raise onStateChanged
  /// (listeners see the new state), then the menu, report and level steps of `v`. A listener or
  /// step that writes another state ends this transition: its remaining listeners and steps
  /// are skipped, and the newer transition is the one that runs.
  void SetState(States v);
  platform::Event<States>& onStateChanged() override { return _onStateChanged; }
  void SetOnStateChanged(platform::Event<States> e) { _onStateChanged = std::move(e); }
  platform::Ref<Map> map() const { return _map; }
  void SetMap(platform::Ref<Map> m) { _map = m; }
  platform::Transform* LevelTrash() const override { return trash.Get(); }
  platform::Transform* LevelRoot() const override;
  SummonManager* Summons() const override;
  VfxManager* Effects() const override;
  InputController* StrandInput() const override;
  LevelScreen* InGameMenu() const override;
  Joystick* RaceJoystick() const override;

  /// `Win` / `Lose` on the registered game, only while it is Playing.
  void Win() override;
  void Lose() override;
  /// `Win` / `Lose` after `delay` seconds of game time, for the run being played now. The wait
  /// belongs to the registered game, whose object stays active for the whole run: a wait owned by
  /// the finish line or the dying player would be dropped with that component's deactivation or
  /// destruction, and the game would stay in Playing for good. A run that has ended in the
  /// meantime (the back button, then a new start) is not ended by a wait asked for in it.
  void WinAfter(float delay) override;
  void LoseAfter(float delay) override;
  /// Clears the level and loads the one the level catalogue selects.
  void Reset();
  /// A new "Trash" container, and the level instance destroyed.
  void ClearTrash();
  /// A new "Trash" container; the level instance stays.
  void SoftClearTrash();
  void HideAllMenus();
  /// What follows the burst of `strand`: its sound and effect, the dinosaur summoned at the race
  /// start, the follow view, the race button (summon_flow.cpp).
  void ConductSummon(Dna& strand);
  /// The result of the last win (its time from the start of play, stars, best time), kept for
  /// the win screen; none before the first win of the run.
  const std::optional<WinResult>& lastWin() const { return _lastWin; }
  /// The par of the level of the last win (0: none).
  float lastWinPar() const { return _lastWinPar; }
  /// Whether the last summon was the first ever of its roster entry.
  bool lastSummonWasNew() const { return _lastSummonNew; }

  /// The main scene's wiring: the menus and services the game holds are set, the other
  /// singletons are there, and each is created before those that read it at creation.
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  void OnStart() override;

 private:
  /// Display() of `menu`, through AMenu's virtual; a missing menu is reported (see Missing).
  void ShowMenu(AMenu* menu, const char* field);
  void EndRunAfter(float delay, bool win);
  /// The win's time against the level's par, into the level's stored record.
  void RecordWin();
  /// Hears every strand's start, painting and burst (Dna::OnStarted, OnFullyColored, OnBurst).
  void ListenToSummons();
  /// One log line the first time a scene reference is found missing.
  void Missing(const char* what);
  /// `p` itself; when it is nullptr, the missing reference `what` is reported first (see Missing).
  template <class T>
  T* Found(T* p, const char* what) {
    if (!p) Missing(what);
    return p;
  }

  States _state = States::None;
  /// Counts transitions, so that one can tell that a newer one began inside it.
  unsigned _transitions = 0;
  /// Counts the entries into Playing: a delayed end of a run applies to its own run only.
  unsigned _run = 0;
  platform::Event<States> _onStateChanged;
  platform::Ref<Map> _map;
  std::vector<std::string> _reportedMissing;
  /// Game time at the last entry into Playing: a level's time runs from there to the win.
  double _playStart = 0;
  std::optional<WinResult> _lastWin;
  float _lastWinPar = 0;
  bool _lastSummonNew = false;
};

}  // namespace game
