#include "summon/summon_manager.h"

#include "dna/dna.h"
#include "platform/ui/text.h"
#include "summon/dino.h"

namespace game {

void SummonManager::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "allDinos", allDinos);
  Field(v, "forceDino", forceDino);
  Field(v, "summonIndex", summonIndex);
  Field(v, "currentDna", currentDna);
  Field(v, "currentDino", currentDino);
  Field(v, "tName", tName);
  Field(v, "tIndex", tIndex);
  Field(v, "tToltalDinos", tToltalDinos);
}

// SKELETON: bodies to be written.
void SummonManager::OnStart() {}
void SummonManager::OnUpdate() {}
void SummonManager::SpawnDino(platform::Vec3) {}
Dino* SummonManager::GetMagicDino() {
  return nullptr;
}
void SummonManager::ShowDinoNameAndIndex() {}
void SummonManager::HideFinoNameAndIndex() {}
std::vector<ColorPercentage>& SummonManager::AdjustNerfKey(std::vector<ColorPercentage>& key) {
  return key;
}
std::vector<platform::Ref<Dino>> SummonManager::GetEligibleDinos(const ColorPercentage&) const {
  return {};
}
bool SummonManager::IsBestDino(const std::vector<platform::Ref<Dino>>&, const ColorPercentage&) const {
  return false;
}
Dino* SummonManager::GetDinoRandom() const {
  return nullptr;
}

}  // namespace game
