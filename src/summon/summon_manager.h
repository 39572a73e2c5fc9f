#pragma once
// SummonManager: chooses the dinosaur that the painted strand produces (the matching of the
// colour key against the roster's colour profiles), spawns it under the player's movement
// controller, and shows and hides the texts that present it.

#include <vector>

#include "base/kv_behaviour.h"
#include "dna/color_percentage.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "summon/matching.h"

namespace platform {
class Text;
class Transform;
}  // namespace platform

namespace game {

class Dino;
class Dna;

class SummonManager : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "SummonManager";
  /// The strand template whose balls the summonability proof counts.
  static constexpr const char* STRAND_TEMPLATE = "Effects/DnaSeq";

  /// The roster, as templates; its order decides ties.
  std::vector<platform::Ref<Dino>> allDinos;
  bool forceDino = false;
  std::int32_t summonIndex = 0;
  platform::Ref<Dna> currentDna;
  platform::Ref<Dino> currentDino;
  platform::Ref<platform::Text> tName;
  platform::Ref<platform::Text> tIndex;
  platform::Ref<platform::Text> tToltalDinos;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnUpdate() override;
  /// The roster's limits (summonIndex, an empty roster) and the proof that every entry is
  /// summoned by some painting of the shipped strand (summon_proof.h).
  void CheckContent(platform::ContentChecks& checks) const override;

  /// `pos` in world space; the dinosaur goes under `parent` (the race's movement controller), or
  /// stands alone when there is none.
  void SpawnDino(platform::Vec3 pos, platform::Transform* parent);
  /// A roster template, or nullptr when the matching offers none.
  Dino* GetMagicDino();
  void ShowDinoNameAndIndex();
  void HideFinoNameAndIndex();

  std::vector<ColorPercentage>& AdjustNerfKey(std::vector<ColorPercentage>& key);
  std::vector<platform::Ref<Dino>> GetEligibleDinos(const ColorPercentage& cp) const;
  bool IsBestDino(const std::vector<platform::Ref<Dino>>& selectedDinos, const ColorPercentage& cp) const;
  Dino* GetDinoRandom() const;

  /// The current strand's key by palette slot (empty without a strand).
  std::vector<SlotShare> CurrentKey() const;
  /// The matching of `key` over allDinos with its log lines; nullptr when it offers none.
  Dino* MatchLogged(const std::vector<SlotShare>& key) const;

 private:
  void SpawnDecorOf(const Dino& dino) const;
};

}  // namespace game
