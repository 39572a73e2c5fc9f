#include "presentation/menu_step.h"

#include "frame/game.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/ui/keyboard.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"

namespace game {

bool BackPressed(const KVBehaviour& menu) {
  if (!platform::Input::GetKeyDown(platform::Key::Escape) || platform::Keyboard::current()) return false;
  // A tap earlier in the frame (retry, next, back) brought this screen up: the press was for the
  // screen the player saw, whose step the tap has already taken. Acted on here, the back key
  // on a lose screen would end the game from the home screen it opened.
  if (const auto* shown = dynamic_cast<const AMenu*>(&menu); shown && shown->DisplayedThisFrame()) {
    platform::Input::TakeKeyDown(platform::Key::Escape);
    return false;
  }
  if (AdvertHoldsTheScreen(menu)) return false;
  return platform::Input::TakeKeyDown(platform::Key::Escape);
}

void InterstitialStep(const KVBehaviour& menu, const char* menuName, std::function<void()> continuation) {
  KVManager* root = menu.kvManager().Get();
  AdsManager* ads = root ? root->adsManager.Get() : nullptr;
  if (!ads) {
    platform::LogLine("[", menuName, "] no advert gate in the scene: the button goes on without one");
    continuation();
    return;
  }
  ads->ShowInterstitial(std::move(continuation), -1, false);
}

std::function<void()> GoToState(const KVBehaviour& menu, States state) {
  // The continuation may run when an advert closes, frames later: it holds the game by Ref.
  return [g = menu.game(), state] {
    if (Game* game = g.Get()) game->SetState(state);
  };
}

}  // namespace game
