#pragma once
// GameFlow: what the steps of a level (the strand, the summon, the run) and the effects read of
// the game that conducts them, and how they hand their outcome back, without the conductor's own
// type. Game implements it; the steps find the registered one through Registered().

#include <cstdint>

#include "platform/core/event.h"
#include "platform/core/reflect.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

enum class States : std::int32_t { None = 0, Home = 1, Playing = 2, Lose = 3, Win = 4 };
const char* StateName(States s);

class InputController;
class Joystick;
class LevelScreen;
class SummonManager;
class VfxManager;

class GameFlow {
 public:
  virtual States state() const = 0;
  virtual platform::Event<States>& onStateChanged() = 0;
  /// The run's outcome, handed back: at once, or after `delay` seconds of game time.
  virtual void Win() = 0;
  virtual void Lose() = 0;
  virtual void WinAfter(float delay) = 0;
  virtual void LoseAfter(float delay) = 0;

  /// The current "Trash" container (replaced on every level load and start), or nullptr.
  virtual platform::Transform* LevelTrash() const = 0;
  /// The root of the level on screen, or nullptr when there is none.
  virtual platform::Transform* LevelRoot() const = 0;
  /// The services the game holds for the steps; each may be missing (nullptr).
  virtual SummonManager* Summons() const = 0;
  virtual VfxManager* Effects() const = 0;
  virtual InputController* StrandInput() const = 0;
  /// The screen of the level in play (the in-game menu).
  virtual LevelScreen* InGameMenu() const = 0;
  /// The on-screen stick the race steers with (it sits on the in-game menu).
  virtual Joystick* RaceJoystick() const = 0;

  /// The registered game, or nullptr without a live one.
  static GameFlow* Registered();

 protected:
  GameFlow() = default;
  GameFlow(const GameFlow&) = default;
  GameFlow& operator=(const GameFlow&) = default;
  ~GameFlow() = default;
};

}  // namespace game

template <>
struct platform::EnumNames<game::States> {
  static constexpr platform::EnumEntry entries[] = {
      {"None", 0}, {"Home", 1}, {"Playing", 2}, {"Lose", 3}, {"Win", 4}};
};
