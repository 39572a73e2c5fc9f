#pragma once
// KVDataManager: the publisher layer's settings and counters in the preference store (prefix "",
// version 1, so "VIBRATION" is stored as VIBRATION1, in the same namespace as the game's keys).
// Switches are ints, 1 on and 0 off, and read as on only for exactly 1.

#include "base/a_data_manager.h"
#include "platform/core/saturating.h"

namespace game {

class KVDataManager : public ADataManager {
 public:
  static constexpr const char* kTypeName = "KVDataManager";
  static constexpr const char* VIBRATION = "VIBRATION";
  static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
  static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
  /// The game's own switch beside the publisher's three: no camera shake, no burst flash, and a
  /// slow pulse in place of the unpainted balls' blink. Off unless the player turns it on.
  static constexpr const char* REDUCEMOTION = "REDUCEMOTION";
  /// The ghost of a level's best run races beside the player. On unless the player turns it off.
  static constexpr const char* GHOSTS = "GHOSTS";
  static constexpr const char* LANGUAGE = "LANGUAGE";
  static constexpr const char* LEVEL_PLAYED = "LEVEL_PLAYED";
  static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";

  KVDataManager() : ADataManager("", 1) {}

  bool GetVibration() { return GetBool(VIBRATION, true); }
  bool GetSoundEffect() { return GetBool(SOUNDEFFECT, true); }
  bool GetSoundMusic() { return GetBool(SOUNDMUSIC, true); }
  void ToggleVibration() { SetBool(VIBRATION, !GetVibration()); }
  void ToggleSoundEffect() { SetBool(SOUNDEFFECT, !GetSoundEffect()); }
  void ToggleSoundMusic() { SetBool(SOUNDMUSIC, !GetSoundMusic()); }
  bool GetReduceMotion() { return GetBool(REDUCEMOTION, false); }
  void ToggleReduceMotion() { SetBool(REDUCEMOTION, !GetReduceMotion()); }
  bool GetGhosts() { return GetBool(GHOSTS, true); }
  void ToggleGhosts() { SetBool(GHOSTS, !GetGhosts()); }

  bool HasLanguage() { return HasKey(LANGUAGE); }
  std::string GetLanguage() { return GetString(LANGUAGE, "EN"); }
  void SetLanguage(const std::string& code) { SetString(LANGUAGE, code); }

  /// Each adds one to its counter and returns the new count.
  int AddLevelPlayed() { return Increment(LEVEL_PLAYED); }
  int AddInterstitialDisplayed() { return Increment(INTERSTITIALS_NB); }
  int AddRewardedDisplayed() { return Increment(REWARDEDS_NB); }

 private:
  int Increment(const char* key) {
    const int n = platform::SaturatingAdd(GetInt(key, 0), 1);
    SetInt(key, n);
    return n;
  }
};

}  // namespace game
