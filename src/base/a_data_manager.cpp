/*
 * Passes typed reads and writes on to the scene's preference store, putting the caller's key
 * through GetKey first. Bools have no form of their own there and travel as ints. DeleteAll and
 * ForceSave take no key, so they reach past this manager's prefix to the whole store.
 */
#include "base/a_data_manager.h"

#include "platform/core/scene.h"
#include "platform/host/preferences.h"

namespace game {

platform::PreferenceStore& ADataManager::Store() {
  return scene().System<platform::Preferences>();
}

// The version is part of the key: "Coins" saved under version 1 is not found by a manager with
// version 2.
bool ADataManager::HasKey(const std::string& key) {
  return Store().HasKey(GetKey(key));
}
void ADataManager::DeleteKey(const std::string& key) {
  Store().DeleteKey(GetKey(key));
}
void ADataManager::DeleteAll(bool forceDeletion) {
  if (forceDeletion) Store().DeleteAll();
}
void ADataManager::ForceSave() {
  Store().Save();
}

int ADataManager::GetInt(const std::string& key, int defaultValue) {
  return Store().GetInt(GetKey(key), defaultValue);
}
void ADataManager::SetInt(const std::string& key, int value) {
  Store().SetInt(GetKey(key), value);
}
// A stored 2 reads as false even when the default is true.
bool ADataManager::GetBool(const std::string& key, bool defaultValue) {
  return GetInt(key, defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(const std::string& key, bool value) {
  SetInt(key, value ? 1 : 0);
}
float ADataManager::GetFloat(const std::string& key, float defaultValue) {
  return Store().GetFloat(GetKey(key), defaultValue);
}
void ADataManager::SetFloat(const std::string& key, float value) {
  Store().SetFloat(GetKey(key), value);
}
std::string ADataManager::GetString(const std::string& key, const std::string& value) {
  return Store().GetString(GetKey(key), value);
}
void ADataManager::SetString(const std::string& key, const std::string& value) {
  Store().SetString(GetKey(key), value);
}

}  // namespace game
