#pragma once
// What the frame asks of the parts of the game built on top of it. The frame holds those parts by
// reference and reaches them through these interfaces, so it needs none of their definitions.

#include <string>

#include "platform/core/math.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

/// The publisher services root (KVManager implements it): level reports and the log selection.
class ServicesRoot {
 public:
  virtual void OnGameStarted(int level) = 0;
  virtual void OnGameFinished(bool levelComplete, float score) = 0;
  /// The configuration's diagnostic selection (a set of log category flags).
  virtual int ActiveLogs() const = 0;

 protected:
  ~ServicesRoot() = default;
};

/// The player's part in a level start (the player component implements it).
class LevelPlayer {
 public:
  /// Back at the start, without its previous dinosaur model.
  virtual void Reset() = 0;
  /// The transform whose world position is where the DNA strand appears.
  virtual platform::Transform* DnaSpawnPosition() const = 0;

 protected:
  ~LevelPlayer() = default;
};

/// The effects catalogue's part in a level start (the catalogue implements it).
class LevelEffects {
 public:
  virtual platform::SceneObject* GetPrefab(const std::string& name) = 0;
  /// Spawns a copy of `prefab` into the current "Trash" container.
  virtual platform::SceneObject* PlayVfx(platform::SceneObject* prefab, const platform::Vec3& position,
                                         const platform::Quat& rotation, float size) = 0;

 protected:
  ~LevelEffects() = default;
};

}  // namespace game
