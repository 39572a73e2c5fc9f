#pragma once
// GhostRunner: records the race of the player's dinosaur and, on a level won before, races the
// ghost of the best run beside it: the same dinosaur and skin, drawn translucent, animated as it
// was. The ghost is looks only: it has no collider and no rigid body, its copy of the roster
// entry has no Dino component, and nothing here writes the log, draws a random number or
// touches the player, so a race plays the same with and without it.
//
// The track is sampled every GhostTrack::STEP seconds of race time (the fixed steps since the
// run started); a won race faster than the level's ghost, or a first win, replaces its file in
// the data folder. Ghost files are read and written only where the game owns the data folder.

#include <optional>
#include <string>

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "run/ghost_track.h"

namespace platform {
class Animator;
}  // namespace platform

namespace game {

class Dino;

class GhostRunner : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "GhostRunner";

  /// The ghost's body: its skin times `tint` (the alpha is its opacity), lit up by `glow` so
  /// that it reads as a ghost on any ground.
  platform::Color tint = platform::Color(0.8f, 0.95f, 1.0f, 0.5f);
  platform::Color glow = platform::Color(0.15f, 0.2f, 0.3f, 1.0f);

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnFixedUpdate() override;
  void OnLateUpdate() override;

  /// Where ghost files live; "" (the default until the host says) keeps no file and shows none.
  void SetDataFolder(std::string folder) { _dataFolder = std::move(folder); }
  const std::string& dataFolder() const { return _dataFolder; }
  /// Off (the bot, the balance table), races are neither recorded nor raced beside a ghost.
  void SetAllowed(bool allowed) { _allowed = allowed; }
  bool allowed() const { return _allowed; }
  /// The player's switch in the settings (KVDataManager::GHOSTS); on without a settings store.
  /// Races are recorded either way, so a ghost is there when it is switched on again.
  bool ShowGhosts() const;

  /// The ghost racing now, or nullptr.
  platform::SceneObject* ghost() const { return _ghost.Get(); }
  /// The track of the race being run (or last run).
  const GhostRecorder& recorder() const { return _recorder; }
  /// Race time of the run so far, in seconds of fixed steps.
  double raceTime() const { return _raceTime; }

 private:
  void BeginRace();
  void EndRace();
  void SpawnGhost(const GhostTrack& track);
  void SaveIfBest();
  /// The roster template the current dinosaur was made from, or nullptr.
  const Dino* CurrentTemplate() const;

  std::string _dataFolder;
  bool _allowed = true;
  GhostRecorder _recorder;
  bool _running = false;
  bool _finished = false;
  bool _saved = false;
  double _raceTime = 0.0;
  float _finishTime = 0.0f;
  /// What the race is: its level, level template, roster template and skin.
  std::int32_t _level = 0;
  std::string _map;
  std::string _dino;
  std::int32_t _skin = 0;
  std::optional<GhostTrack> _best;
  platform::Ref<platform::SceneObject> _ghost;
  platform::Ref<platform::Animator> _ghostAnimator;
};

}  // namespace game
