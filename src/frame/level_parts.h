#pragma once
// Stand-ins for the pieces of the game whose classes are not written yet: the frame reaches the
// player through this until its real class lands. The change that brings that class replaces
// its interface here by the real type (see the README, "The game as one library"); this file
// goes with the last of the stand-ins.

namespace platform {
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

}  // namespace game
