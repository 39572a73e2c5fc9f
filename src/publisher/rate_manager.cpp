/*
 * Hands the configured rating settings to the popup at start, then reports won levels to it and
 * asks it to appear. Setup and win reports depend on RateBoxShow; a direct Show call does not
 * check it.
 */
#include "publisher/rate_manager.h"

#include "platform/core/scene.h"
#include "platform/services/services.h"
#include "publisher/kv_manager.h"

namespace game {

void RateManager::OnStart() {
  KVManager* root = kvManager().Get();
  if (!root || !root->config().RateBoxShow) return;
  auto& services = scene().System<platform::Services>();
  platform::RatingSettings& settings = services.ratingPopup().settings();
  // The whole struct is copied first, because it would overwrite the two store ids set below.
  settings = root->config().rating;
  settings.iosStoreId = root->config().appleId;
  settings.androidPackageId = services.device().ApplicationIdentifier();
}

bool RateManager::IsShow() {
  return scene().System<platform::Services>().ratingPopup().onScreen();
}

void RateManager::OnGameFinished(bool levelComplete) {
  KVManager* root = kvManager().Get();
  if (!root || !root->config().RateBoxShow || !levelComplete) return;
  scene().System<platform::Services>().ratingPopup().AddEvent();
  // Asked after AddEvent, so this win already counts.
  Show(false);
}

void RateManager::Show(bool force) {
  platform::RatingPopup& popup = scene().System<platform::Services>().ratingPopup();
  if (force)
    popup.ShowNow();
  else
    popup.ShowIfConditionsHold();
}

}  // namespace game
