#pragma once
// Player: the one component that stands for the person playing. It owns the palette and the
// colour selected for painting, hands the summoned dinosaur's stats to the movement and behaviour
// controllers at the race start, starts the run, ends it with a death, and tidies up at the start
// of every level.

#include <vector>

#include "frame/kv_behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

class Dino;
class DinoBehaviorController;
class MvtController;

class Player : public KVBehaviour {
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

  void Reset();
  void SetDinoToPlayer();
  void SetUpPlayerDinoStats(Dino& dino);
  platform::Color GetCurrentColor() const { return currentColor; }
  void SetPlayerAlive();
  void Die();

  /// Palette slot of `color` (its first match), or -1 when it is not in the palette.
  int PaletteSlot(const platform::Color& color) const;

 private:
  std::int32_t _colorIndex = 2;
  platform::Vec3 _initPlayerMvtControllerPos{0, 0, 0};
};

}  // namespace game
