/*
 * Switches an overlay object by the device's network state: hidden at creation, then set by each
 * CheckInternet call.
 */
#include "publisher/no_internet_manager.h"

#include "platform/content/content_checks.h"
#include "platform/core/scene.h"
#include "platform/services/services.h"

namespace game {

void NoInternetManager::Reflect(platform::FieldVisitor& v) {
  BaseManager::Reflect(v);
  Field(v, "canvas", canvas);
}

void NoInternetManager::CheckContent(platform::ContentChecks& checks) const {
  if (!canvas) checks.Error("canvas", "not set: a lost connection is not shown");
}

void NoInternetManager::OnCreate() {
  BaseManager::OnCreate();
  if (platform::SceneObject* c = canvas.Get()) c->SetActive(false);
}

void NoInternetManager::CheckInternet() {
  platform::SceneObject* c = canvas.Get();
  if (!c) return;
  // The state is set outright, not toggled, so repeated calls with an unchanged network give the
  // same result.
  c->SetActive(!scene().System<platform::Services>().device().NetworkReachable());
}

}  // namespace game
