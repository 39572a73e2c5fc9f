#include "publisher/base_manager.h"

#include "platform/core/scene.h"
#include "publisher/cross_promo.h"
#include "publisher/kv_manager.h"

namespace game {

bool BaseManager::IsInit() {
  return KVMANAGER && CROSSPROMO;
}

void BaseManager::OnCreate() {
  FindRoot();
}

void BaseManager::FindRoot() {
  if (IsInit()) return;
  // The walk needs the components of inactive objects too: copy the root list, since a hook
  // may create objects.
  const std::vector<platform::SceneObject*> roots = scene().roots();
  for (platform::SceneObject* root : roots) {
    if (!KVMANAGER) KVMANAGER = root->GetComponentInChildren<KVManager>(true);
    if (!CROSSPROMO) CROSSPROMO = root->GetComponentInChildren<CrossPromo>(true);
    if (IsInit()) return;
  }
}

void BaseManager::OnQuit() {
  isQuitting = true;
}

void BaseManager::OnDestroy() {
  if (!isQuitting) OnDestroyNotQuitting();
}

}  // namespace game
