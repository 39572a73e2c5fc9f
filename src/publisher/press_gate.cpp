#include "publisher/press_gate.h"

#include "platform/ui/button.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"

namespace game {

bool AdvertHoldsTheScreen(const KVBehaviour& menu) {
  KVManager* root = menu.kvManager().Get();
  const AdsManager* ads = root ? root->adsManager.Get() : nullptr;
  return ads && ads->IsInterstitialOrRewardedPending();
}

void OnMenuPress(platform::Button* button, KVBehaviour& owner, std::function<void()> onPress) {
  if (!button) return;
  button->onClick.AddListener(owner, [&owner, onPress = std::move(onPress)] {
    // A second press while the first one's advert starts would act at once, and the advert's
    // close would then run the first press's continuation over whatever the second brought up.
    if (!AdvertHoldsTheScreen(owner)) onPress();
  });
}

}  // namespace game
