#pragma once
// ADataManager: a typed layer over the preference store that builds every key as
// prefix + name + version. The game's progress and the services' settings each keep theirs
// under their own prefix; neither keeps a copy of any value: every call reads the store.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/log.h"
#include "platform/host/preference_store.h"

namespace game {

class ADataManager : public KVBehaviour {
 public:
  ADataManager(std::string p, int v) : _version(v), _prefix(std::move(p)) {}

  std::string GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  /// Erases the whole store of the application (every prefix) when `forceDeletion`; else nothing.
  void DeleteAll(bool forceDeletion);
  void ForceSave();

  int GetInt(const std::string& key, int defaultValue);
  void SetInt(const std::string& key, int value);
  /// True only when the stored int is exactly 1.
  bool GetBool(const std::string& key, bool defaultValue);
  void SetBool(const std::string& key, bool value);
  float GetFloat(const std::string& key, float defaultValue);
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& value);
  void SetString(const std::string& key, const std::string& value);

  /// The string entry parsed as JSON (default: the JSON text `value`); an unreadable entry gives
  /// one log line and a default T.
  template <class T>
  T GetObject(const std::string& key, const std::string& value) {
    const std::string text = GetString(key, value);
    try {
      return nlohmann::json::parse(text).get<T>();
    } catch (const nlohmann::json::exception& e) {
      platform::LogLine("[DataManager] preference ", GetKey(key), " is not the expected JSON: ", e.what());
      return T{};
    }
  }
  template <class T>
  void SetObject(const std::string& key, const T& value) {
    SetString(key, nlohmann::json(value).dump());
  }
  template <class T>
  std::vector<T> GetArray(const std::string& key, const std::string& value) {
    return GetObject<std::vector<T>>(key, value);
  }
  template <class T>
  void SetArray(const std::string& key, const std::vector<T>& value) {
    SetObject(key, value);
  }

 protected:
  platform::PreferenceStore& Store();

  int _version = 1;
  std::string _prefix;
};

}  // namespace game
