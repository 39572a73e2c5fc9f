#pragma once
// Stand-ins for the pieces of the game whose classes are not written yet: the frame reaches the
// player and the effects catalogue through these until their real classes land. Each change that
// brings one of those classes replaces its interface here by the real type (see the README,
// "The game as one library"); this file goes with the last of them.

#include <string>

#include "platform/core/math.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace game {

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
