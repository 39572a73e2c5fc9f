/*
 * Reads and writes the player's progress in the preference store. The level, name, character and
 * skill accessors go through the typed getters and setters, which fall back to a default. The
 * collection and level records first look at the raw stored entry through Entry, so that a value
 * of the wrong type or range can be told from an absent key and reported by Refuse. Their writers
 * read before they write: a refused value counts as absent and is replaced. The only state kept
 * here is the set of keys already reported.
 */
#include "base/data_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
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
  // The raw entry is inspected because GetLevel cannot tell a stored first level from the default.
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
  // The floor also repairs a stored level below the range: 4 gives 3, while 1, 0 and -5 all give
  // 1, and that 1 is written back.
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
  // -1 means nothing is stored; 0 could not say so, being a character number itself.
  return GetInt(NUMCHARACTER, -1);
}
void DataManager::SetNumCharacter(int num) {
  SetInt(NUMCHARACTER, num);
}

void DataManager::UnlockNumCharacter(int num) {
  // The number is appended to the key, so character 3 is flagged under NUMCHARACTER3 and the bare
  // NUMCHARACTER entry keeps the value of SetNumCharacter.
  SetInt(NUMCHARACTER + std::to_string(num), 1);
}

bool DataManager::IsUnlockNumCharacter(int num) {
  // This query writes to the store. The write has to come before the read below, or the first
  // query for character 0 would answer false.
  UnlockNumCharacter(0);
  return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

int DataManager::GetSkillUnlockStatus(const std::string& skillLabel) {
  // The label is the whole key, with no prefix, so it must differ from the other keys, such as
  // LEVEL.
  return GetInt(skillLabel, 0);
}
void DataManager::SetSkillPermantlyUnlocked(const std::string& skillLabel) {
  SetInt(skillLabel, 1);
}

// ---- the collection and the level records ----

const platform::PreferenceStore::Value* DataManager::Entry(const std::string& key) {
  const auto& entries = Store().entries();
  const auto it = entries.find(GetKey(key));
  // The pointer leads into the store itself, so callers use it before they write to that key.
  return it == entries.end() ? nullptr : &it->second;
}

void DataManager::Refuse(const std::string& key, const std::string& why) {
  const std::string stored = GetKey(key);
  // The set insertion fails for a key already reported, which keeps a value read every frame from
  // flooding the log.
  if (!_refused.insert(stored).second) return;
  const std::string& file = Store().path();
  platform::LogLine("[DataManager] ", file.empty() ? "preferences" : file, ": ", stored, " ", why,
                    "; refused, read as absent");
}

namespace {
std::string Shown(const platform::PreferenceStore::Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f);
  return "the text \"" + std::get<std::string>(v) + "\"";
}
}  // namespace

bool DataManager::IsDinoFound(const std::string& dinoName) {
  const std::string key = FOUND + dinoName;
  const platform::PreferenceStore::Value* v = Entry(key);
  if (!v) return false;
  // The type is checked before the number, so a stored float 1.0 is refused as well.
  const auto* i = std::get_if<std::int32_t>(v);
  if (i && *i == 1) return true;
  Refuse(key, "holds " + Shown(*v) + ", not 1 (found)");
  return false;
}

bool DataManager::SetDinoFound(const std::string& dinoName) {
  // A refused value reads as not found, so the entry then counts as a first summon and 1 replaces
  // the bad value.
  if (IsDinoFound(dinoName)) return false;
  SetInt(FOUND + dinoName, 1);
  return true;
}

int DataManager::CountFound(const std::vector<std::string>& dinoNames) {
  int n = 0;
  // A name listed twice is counted twice.
  for (const std::string& name : dinoNames) n += IsDinoFound(name) ? 1 : 0;
  return n;
}

std::int32_t DataManager::GetSkinsSeen(const std::string& dinoName) {
  const std::string key = SKINS + dinoName;
  const platform::PreferenceStore::Value* v = Entry(key);
  if (!v) return 0;
  const auto* i = std::get_if<std::int32_t>(v);
  if (i && *i >= 0 && *i <= ALL_SKINS) return *i;
  Refuse(key, "holds " + Shown(*v) + ", not a set of the skins A, B and C (0 to 7)");
  return 0;
}

void DataManager::AddSkinSeen(const std::string& dinoName, int skin) {
  // Without this guard skin 3 would store bit 8, above ALL_SKINS, and the next read would refuse
  // the whole set.
  if (skin < 0 || skin > 2) return;
  const std::int32_t seen = GetSkinsSeen(dinoName);
  // With SkinA already seen (1), adding skin 2 gives 1 | 4 = 5.
  const std::int32_t now = seen | (1 << skin);
  // A refused value reads as none and is written over; an unchanged set is not written again.
  if (now != seen || !Entry(SKINS + dinoName)) SetInt(SKINS + dinoName, now);
}

std::optional<LevelRecord> DataManager::GetLevelRecord(const std::string& mapName) {
  const std::string timeKey = BEST_TIME + mapName, starsKey = STARS + mapName;
  const platform::PreferenceStore::Value* time = Entry(timeKey);
  const platform::PreferenceStore::Value* stars = Entry(starsKey);
  // Neither key stored is the normal state before a first win and is not logged; one key without
  // the other is refused below.
  if (!time && !stars) return std::nullopt;
  LevelRecord record;
  bool good = true;
  // A missing entry and one of another type both leave t null; the finite test then rejects
  // infinities and NaN.
  if (const float* t = time ? std::get_if<float>(time) : nullptr; t && std::isfinite(*t) && *t > 0) {
    record.bestTime = *t;
  } else {
    good = false;
    if (time)
      Refuse(timeKey, "holds " + Shown(*time) + ", not a time in seconds");
    else
      Refuse(timeKey, "is missing beside " + GetKey(starsKey));
  }
  if (const auto* s = stars ? std::get_if<std::int32_t>(stars) : nullptr; s && *s >= 1 && *s <= MAX_STARS) {
    record.stars = *s;
  } else {
    good = false;
    if (stars)
      Refuse(starsKey, "holds " + Shown(*stars) + ", not 1 to " + std::to_string(MAX_STARS) + " stars");
    else
      Refuse(starsKey, "is missing beside " + GetKey(timeKey));
  }
  // Both halves are checked before giving up, so one call reports both faults. One bad half
  // discards the other too.
  if (!good) return std::nullopt;
  return record;
}

WinResult DataManager::RecordWin(const std::string& mapName, float seconds, float par) {
  WinResult result;
  result.time = seconds;
  result.stars = StarsFor(seconds, par);
  // The old record must be read before the writes below. With 40 s and 3 stars stored and a par of
  // 20, a win in 50 s earns 2 stars: the result shows 2 stars and no new best, while 40 s and 3
  // stars stay stored. An equal time is not a new best.
  const std::optional<LevelRecord> before = GetLevelRecord(mapName);
  result.newBest = !before || seconds < before->bestTime;
  result.bestTime = result.newBest ? seconds : before->bestTime;
  const std::int32_t stars = before ? std::max(before->stars, result.stars) : result.stars;
  SetFloat(BEST_TIME + mapName, result.bestTime);
  SetInt(STARS + mapName, stars);
  return result;
}

}  // namespace game
