#pragma once
// Player: the one component that stands for the person playing. It owns the palette and the
// colour selected for painting, hands the summoned dinosaur's stats to the movement and behaviour
// controllers at the race start, starts the run, ends it with a death, and tidies up at the start
// of every level.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "base/palette_source.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "run/hazard.h"

namespace platform {
class ContentChecks;
class Transform;
}  // namespace platform

namespace game {

class Dino;
class DinoBehaviorController;
class LevelScreen;
class MvtController;

class Player : public KVBehaviour, public PaletteSource {
 public:
  static constexpr const char* kTypeName = "Player";

  platform::Ref<MvtController> playerMvtController;
  platform::Ref<DinoBehaviorController> dinoBehaviorController;
  bool isAlive = false;
  platform::Ref<platform::Transform> dnaSpawnPosition;
  platform::Color currentColor;
  /// The palette, in slot order: resistance, speed, health, stamina, force.
  std::vector<platform::Color> availableColors;
  std::vector<platform::Color> the2022Colors;

  void Reflect(platform::FieldVisitor& v) override;
  void OnCreate() override;
  /// A palette shorter than the five slots is a content error.
  void CheckContent(platform::ContentChecks& checks) const override;

  /// Back to waiting at the start: the previous run's dinosaur goes to the Trash container, the
  /// controller to (0, 0.5, 0) and to rest, and a death's pending closing step is dropped.
  void Reset();
  void SetDinoToPlayer();
  void SetUpPlayerDinoStats(Dino& dino);
  platform::Color GetCurrentColor() const { return currentColor; }
  void SetPlayerAlive();
  /// Ends the run once: the "Die" trigger now; the body made kinematic and the level lost 0.5 s
  /// of game time later, unless a level start came in between. `cause` is kept for the lose
  /// screen (None: no reason given).
  /// `by` names the deadly object that was touched ("" when none was: a pool, say).
  void Die(DeathCause cause = DeathCause::None, std::string by = "");
  /// What ended the last run; None from the start of a run until its death.
  DeathCause deathCause() const { return _deathCause; }
  /// The name of the deadly object that ended the last run; "" from the start of a run, and
  /// when the death named none.
  const std::string& deathBy() const { return _deathBy; }
  /// The finish has stopped the run: from now until the next level start no death is taken, so a
  /// hazard touched while the win is on its way cannot turn it into a loss.
  void EndRun();
  bool runEnded() const { return _runEnded; }

  /// Palette slot of `color` (its first match), or -1 when it is not in the palette.
  int PaletteSlot(const platform::Color& color) const;

  const std::vector<platform::Color>& Palette() const override { return availableColors; }
  platform::Color SelectedColor() const override { return currentColor; }
  void SelectColor(const platform::Color& color) override { currentColor = color; }

 private:
  /// The in-game menu, whose joystick the run uses.
  LevelScreen* InGameMenu() const;

  std::int32_t _colorIndex = 2;
  platform::Vec3 _initPlayerMvtControllerPos{0, 0, 0};
  /// Counts level starts: a death's closing step applies to the level it was asked in only.
  unsigned _levelStarts = 0;
  bool _runEnded = false;
  DeathCause _deathCause = DeathCause::None;
  std::string _deathBy;
};

}  // namespace game
