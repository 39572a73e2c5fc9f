#pragma once
// DataManager: the game's own progress (level, player name, characters, skill unlocks), over the
// typed preference layer ADataManager. It keeps no copy of any value: every call reads the store.

#include <string>

#include "base/a_data_manager.h"

namespace game {

class DataManager : public ADataManager {
 public:
  static constexpr const char* kTypeName = "DataManager";
  static constexpr const char* PSEUDO = "PSEUDO";
  static constexpr const char* LEVEL = "LEVEL";
  static constexpr const char* NUMCHARACTER = "NUMCHARACTER";
  static constexpr int DEFAULT_LEVEL = 1;

  DataManager() : ADataManager("", 1) {}

  void OnCreate() override;

  int GetLevel();
  /// Stores and returns the level plus one; a level already at the top of the int range stays.
  int NextLevel();
  /// Never below DEFAULT_LEVEL.
  int PrevLevel();
  std::string GetPseudo();
  void SetPseudo(const std::string& pseudo);
  int GetNumCharacter();
  void SetNumCharacter(int num);
  void UnlockNumCharacter(int num);
  /// Unlocks character 0 first, so that it is unlocked on every query.
  bool IsUnlockNumCharacter(int num);
  int GetSkillUnlockStatus(const std::string& skillLabel);
  void SetSkillPermantlyUnlocked(const std::string& skillLabel);
};

}  // namespace game
