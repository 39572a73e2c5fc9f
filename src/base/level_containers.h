#pragma once
// LevelContainers: where what a level spawns goes, as the game that owns them hands them out. The
// effects and the decors read them at every spawn without knowing the game's own type.

namespace platform {
class Transform;
}  // namespace platform

namespace game {

class LevelContainers {
 public:
  /// The current "Trash" container (replaced on every level load and start), or nullptr.
  virtual platform::Transform* LevelTrash() const = 0;
  /// The root of the level on screen, or nullptr when there is none.
  virtual platform::Transform* LevelRoot() const = 0;

  /// The registered game's containers, or nullptr without a live game.
  static LevelContainers* Registered();

 protected:
  LevelContainers() = default;
  LevelContainers(const LevelContainers&) = default;
  LevelContainers& operator=(const LevelContainers&) = default;
  ~LevelContainers() = default;
};

}  // namespace game
