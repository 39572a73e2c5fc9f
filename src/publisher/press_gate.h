#pragma once
// The advert gate as the buttons see it: while an advert holds the screen, no press acts.

#include <functional>

#include "base/kv_behaviour.h"

namespace platform {
class Button;
}  // namespace platform

namespace game {

/// Whether an advert holds the screen: from an accepted request until that advert closes. Menus
/// act on no press meanwhile, whether or not a card is drawn over them (headless runs draw none).
bool AdvertHoldsTheScreen(const KVBehaviour& menu);

/// Binds `onPress` to `button`'s clicks for as long as `owner` lives; a click while an advert
/// holds the screen is dropped. Nothing happens without a button.
void OnMenuPress(platform::Button* button, KVBehaviour& owner, std::function<void()> onPress);

}  // namespace game
