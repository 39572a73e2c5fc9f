#pragma once
// The interstitial step the menus' buttons pass through before they change the state.

#include <functional>

#include "base/kv_behaviour.h"
#include "publisher/press_gate.h"

namespace game {

enum class States : std::int32_t;

/// Asks the services root's advert gate for an interstitial (no delay, no cover, not forced) and
/// hands it `continuation`, which the gate runs once: at once when no advert shows, else when
/// it closes. Without a services root or advert gate the continuation runs at once, after one
/// log line naming `menu`, so that a scene without services still plays.
void InterstitialStep(const KVBehaviour& menu, const char* menuName, std::function<void()> continuation);

/// A continuation that writes `state` on the registered game, if it is still alive then.
std::function<void()> GoToState(const KVBehaviour& menu, States state);

/// The back button (Escape on a desktop, the back key on a phone) went down this frame, and
/// nothing else has a claim on it: no text keyboard is open, no advert holds the screen, and no
/// other menu has taken this press already (a press is acted on once).
bool BackPressed(const KVBehaviour& menu);

}  // namespace game
