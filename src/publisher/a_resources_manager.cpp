#include "publisher/a_resources_manager.h"

#include "publisher/kv_manager.h"

namespace game {

void AResourcesManager::DebugLog(const std::string& message) {
  KVManager* root = kvManager().Get();
  if (root && root->config().activeLogs == KVLogResources)
    platform::LogLine("[GameUtils - Ressource Loader] ", message);
}

void AResourcesManager::OnUpdate() {
  if (!_needUnload) return;
  _needUnload = false;
  // Only what the cache alone still holds goes; templates, and whatever they or a live object
  // use, stay.
  platform::Resources::UnloadUnusedAssets();
}

}  // namespace game
