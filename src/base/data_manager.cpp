#include "base/data_manager.h"

#include "platform/core/saturating.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"

namespace game {

void DataManager::OnCreate() {
  ADataManager::OnCreate();
  SetDataManager(this);
  // The level is the player's progress. Stored as anything but a whole number it reads as the
  // first level, and the first win would write over it: the file is kept aside before that.
  const std::string levelKey = GetKey(LEVEL);
  const auto& entries = Store().entries();
  if (const auto it = entries.find(levelKey);
      it != entries.end() && !std::holds_alternative<std::int32_t>(it->second))
    Store().SetAside(levelKey + " holds " +
                     (std::holds_alternative<float>(it->second) ? "a float" : "a string") +
                     ", not a level number; playing from level " + std::to_string(DEFAULT_LEVEL));
}

int DataManager::GetLevel() {
  return GetInt(LEVEL, DEFAULT_LEVEL);
}

int DataManager::NextLevel() {
  // The stored value comes from the preference file and may be anything: stay at the top of the
  // range rather than wrap round to a negative level.
  const int level = GetLevel();
  const int next = platform::SaturatingAdd(level, 1);
  SetInt(LEVEL, next);
  return next;
}

int DataManager::PrevLevel() {
  const int level = GetLevel();
  const int prev = level > DEFAULT_LEVEL ? level - 1 : DEFAULT_LEVEL;
  SetInt(LEVEL, prev);
  return prev;
}

std::string DataManager::GetPseudo() {
  return GetString(PSEUDO, "Player");
}
void DataManager::SetPseudo(const std::string& pseudo) {
  SetString(PSEUDO, pseudo);
}
int DataManager::GetNumCharacter() {
  return GetInt(NUMCHARACTER, -1);
}
void DataManager::SetNumCharacter(int num) {
  SetInt(NUMCHARACTER, num);
}

void DataManager::UnlockNumCharacter(int num) {
  SetInt(NUMCHARACTER + std::to_string(num), 1);
}

bool DataManager::IsUnlockNumCharacter(int num) {
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

int DataManager::GetSkillUnlockStatus(const std::string& skillLabel) {
  return GetInt(skillLabel, 0);
}
void DataManager::SetSkillPermantlyUnlocked(const std::string& skillLabel) {
  SetInt(skillLabel, 1);
}

}  // namespace game
