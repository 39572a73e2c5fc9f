#pragma once
// Dino: one roster entry, on the root of a dinosaur template. It holds the colour profile that
// the summon compares with the colour key, the race stats the player takes over, the name and
// collection number shown after the summon, its way of moving, its skins and its decors.

#include <cstdint>
#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class SkinnedMeshRenderer;
class Texture;
}  // namespace platform

namespace game {

enum class DinoType : std::int32_t { Walk = 0, Fly = 1, Swim = 2 };
enum class Skin : std::int32_t { SkinA = 0, SkinB = 1, SkinC = 2 };

class Dino : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Dino";

  std::string dinoName;
  std::int32_t dinoInventoryIndex = 0;
  Skin bodyTexture = Skin::SkinA;
  bool canDestroyWall = false;
  // Colour profile: shares of the palette colours, 0.0 to 1.0.
  float speed = 0;
  float resistance = 0;
  float force = 0;
  float stamina = 0;
  float health = 0;
  float total = 0;
  float score = 0;
  float showScore = 0;
  // Race stats.
  float dino_Speed = 0;
  float dino_resistance = 0;
  float dino_force = 0;
  float dino_stamina = 0;
  float dino_Health = 0;
  platform::Ref<platform::Animator> dino_Animator;
  platform::Ref<platform::SkinnedMeshRenderer> rend;
  DinoType dinoType = DinoType::Walk;
  std::vector<platform::AssetRef<platform::Texture>> skin;
  std::vector<std::string> possibleMaps;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  /// Content errors: no decor name, a dinoType outside the three types, a bodyTexture beyond
  /// the skins, fewer than the three skins the summon chooses among.
  void CheckContent(platform::ContentChecks& checks) const override;

  void SetMaterials(std::int32_t bodyindex);
  float GetDinoScore();
  /// The GetDinoScore formula, without storing it (templates stay as authored).
  float ProfileScore() const;
  void SetInspectorGUIStatSliders();
  float SkillValueToCompare(const platform::Color& color) const;
  bool IsDominantColor(const platform::Color& color) const;

  /// The profile value of palette slot `slot` (0 resistance, 1 speed, 2 health, 3 stamina,
  /// 4 force; any other slot counts as resistance). The colour versions above map the colour to
  /// its slot in the player's palette first; these serve where no player exists (the checker).
  float SkillValueOfSlot(int slot) const;
  bool IsDominantSlot(int slot) const;
  /// First slot of `color` in the registered player's palette; -1 without a player or a match.
  int PaletteSlotOf(const platform::Color& color) const;
};

}  // namespace game

template <>
struct platform::EnumNames<game::DinoType> {
  static constexpr platform::EnumEntry entries[] = {{"Walk", 0}, {"Fly", 1}, {"Swim", 2}};
};
template <>
struct platform::EnumNames<game::Skin> {
  static constexpr platform::EnumEntry entries[] = {{"SkinA", 0}, {"SkinB", 1}, {"SkinC", 2}};
};
