#pragma once
// DataManager: the game's own progress (level, player name, characters, skill unlocks), over the
// typed preference layer ADataManager. It keeps no copy of any value: every call reads the store.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/a_data_manager.h"
#include "base/level_record.h"
#include "platform/host/preference_store.h"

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

  // ---- the collection and the level records ----
  // A found roster entry is stored as FOUND_<name> = 1; a won level template as
  // BEST_TIME_<map> (float seconds) and STARS_<map> (1 to 3); each with the version like every
  // other key. A value of another type or out of range is refused with one log line naming the
  // file and the key, and reads as absent; the next summon or win writes a good one over it.
  static constexpr const char* FOUND = "FOUND_";
  /// The skins a found entry has been seen in: SKINS_<name>, one bit each (1 SkinA, 2 SkinB,
  /// 4 SkinC), refused like the others when it is not 0 to ALL_SKINS.
  static constexpr const char* SKINS = "SKINS_";
  static constexpr std::int32_t ALL_SKINS = 7;
  static constexpr const char* BEST_TIME = "BEST_TIME_";
  static constexpr const char* STARS = "STARS_";

  /// Whether the roster entry named `dinoName` has ever been summoned.
  bool IsDinoFound(const std::string& dinoName);
  /// Marks the entry summoned; true when this is its first summon ever.
  bool SetDinoFound(const std::string& dinoName);
  /// How many of `dinoNames` have been summoned.
  int CountFound(const std::vector<std::string>& dinoNames);
  /// The skins the entry named `dinoName` has been seen in, as bits (1 << skin); 0 for none.
  std::int32_t GetSkinsSeen(const std::string& dinoName);
  /// Adds `skin` (0 SkinA to 2 SkinC; any other value adds none) to the skins seen on the entry.
  void AddSkinSeen(const std::string& dinoName, int skin);
  /// The record of the level template `mapName` ("Map3"); none before its first win.
  std::optional<LevelRecord> GetLevelRecord(const std::string& mapName);
  /// Keeps a win of `seconds` on `mapName` of par `par`: the best time and the most stars stay
  /// stored. Returns what the win screen shows.
  WinResult RecordWin(const std::string& mapName, float seconds, float par);

 private:
  /// The stored entry of `key` (GetKey applied) when it is there; nullptr when absent.
  const platform::PreferenceStore::Value* Entry(const std::string& key);
  /// One log line for a refused value of `key`, once a run for each key.
  void Refuse(const std::string& key, const std::string& why);
  std::set<std::string> _refused;
};

}  // namespace game
