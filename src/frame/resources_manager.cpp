#include "frame/resources_manager.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "frame/data_manager.h"
#include "frame/game.h"
#include "frame/level_parts.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "presentation/vfx_manager.h"
#include "publisher/kv_manager.h"

namespace game {

void AResourcesManager::DebugLog(const std::string& message) {
  KVManager* root = kvManager().Get();
  if (root && root->config().activeLogs == KVLogResources)
    platform::LogLine("[GameUtils - Ressource Loader] ", message);
}

void AResourcesManager::OnUpdate() {
  // Resources keep every asset for the life of the process; nothing is released early.
  if (_needUnload) _needUnload = false;
}

void ResourcesManager::Reflect(platform::FieldVisitor& v) {
  AResourcesManager::Reflect(v);
  Field(v, "ignoreFirstMapRandom", ignoreFirstMapRandom);
  Field(v, "numberMaps", numberMaps);
}

void ResourcesManager::OnCreate() {
  AResourcesManager::OnCreate();
  if (numberMaps < 1)
    platform::LogLine("[ResourcesManager] numberMaps is ", numberMaps, ": no level can be chosen");
  _maps.assign(static_cast<std::size_t>(std::max(numberMaps, 0)), {});
  SetResourcesManager(this);
}

platform::Ref<Map> ResourcesManager::GetMap() {
  if (_mapLast) return _mapLast;
  const int count = static_cast<int>(_maps.size());
  if (count == 0) return {};
  int n = 0;
  if (DataManager* data = dataManager().Get())
    n = data->GetLevel() - 1;
  else
    platform::Log::Line("[ResourcesManager] no dataManager in the scene: playing the first level");
  if (n >= count) n = platform::Random::Range(ignoreFirstMapRandom, numberMaps);
  // A stored level below 1 is never written by the game; it plays the first template.
  if (n < 0) n = 0;
  _mapLast = _GetMap(n);
  return _mapLast;
}

platform::Ref<Map> ResourcesManager::_GetMap(int num) {
  const int count = static_cast<int>(_maps.size());
  if (count == 0) return {};
  const int i = ((num % count) + count) % count;
  auto& slot = _maps[static_cast<std::size_t>(i)];
  if (!slot) slot = Load<Map>(std::string(PATH_MAP) + "Map" + std::to_string(i));
  return slot;
}

int ResourcesManager::GetCount(const std::string& path, const std::string& exp) {
  const std::filesystem::path folder = platform::Resources::contentRoot() / "Resources" / path;
  std::unordered_set<std::string> names;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Only the exact candidates below are looked up, so every file name can go in.
    if (it->is_regular_file(ec)) names.insert(it->path().stem().string());
  }
  const auto star = exp.find('*');
  for (int k = 0;; ++k) {
    std::string candidate = exp;
    if (star != std::string::npos) candidate.replace(star, 1, std::to_string(k));
    if (!names.contains(candidate)) return k;
    if (star == std::string::npos) return 1;  // no number to vary: the one name exists
  }
}

void Map::OnStart() {
  if (auto* p = dynamic_cast<LevelPlayer*>(player().GetObject()))
    p->Reset();
  else
    platform::Log::Line("[Map] no player in the scene: the level starts without a player reset");
  if (Game* g = game().Get())
    g->SoftClearTrash();
  else
    platform::Log::Line("[Map] no game in the scene: the Trash container is kept");
  SpawnAndSetDna();
}

void Map::SpawnAndSetDna() {
  Game* g = game().Get();
  VfxManager* effects = g ? g->vfxManager.Get() : nullptr;
  auto* p = dynamic_cast<LevelPlayer*>(player().GetObject());
  platform::Transform* spawn = p ? p->DnaSpawnPosition() : nullptr;
  if (!effects || !spawn) {
    platform::LogLine("[Map] no ", effects ? "DNA spawn point" : "effects catalogue",
                      " in the scene: no DNA strand spawned");
    return;
  }
  effects->PlayVfx(effects->GetPrefab("DnaSeq"), spawn->position(), platform::Quat(1, 0, 0, 0), 1.0f);
}

}  // namespace game
