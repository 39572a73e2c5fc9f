/*
 * Passes the pointer events that the interface did not take to the registered recognisers. It
 * reads TookEvent, so its Input must run after the event system's in the same frame. The list
 * holds weak references, and each event goes to a snapshot of strong ones, so a callback may add,
 * remove or let go of recognisers during the walk.
 */
#include "platform/ui/gesture_system.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/event_system.h"

namespace platform {

void GestureSystem::Add(const std::shared_ptr<Gesture>& gesture) {
  if (!gesture) return;
  // An expired entry locks to null and so never matches the gesture being added.
  for (const auto& w : gestures_)
    if (w.lock() == gesture) return;
  gestures_.push_back(gesture);
}

void GestureSystem::Remove(const Gesture& gesture) {
  for (auto it = gestures_.begin(); it != gestures_.end(); ++it)
    if (auto g = it->lock(); g.get() == &gesture) {
      // Erased before the cancel, whose listeners may change the list; `g` keeps the recogniser
      // alive until the call returns.
      gestures_.erase(it);
      g->Cancel();
      return;
    }
}

std::size_t GestureSystem::gestureCount() const {
  return static_cast<std::size_t>(
      std::count_if(gestures_.begin(), gestures_.end(), [](const auto& w) { return !w.expired(); }));
}

std::vector<std::shared_ptr<Gesture>> GestureSystem::Live() {
  std::erase_if(gestures_, [](const auto& w) { return w.expired(); });
  std::vector<std::shared_ptr<Gesture>> out;
  out.reserve(gestures_.size());
  for (const auto& w : gestures_) out.push_back(w.lock());
  return out;
}

void GestureSystem::CancelAll() {
  // Once cleared, the later moves and the up of the same touch are ignored until a new down.
  touching_ = false;
  for (const auto& g : Live()) g->Cancel();
}

std::optional<Vec2> GestureSystem::touchMarker() const {
  if (!showTouches || !touching_) return std::nullopt;
  return touch_;
}

void GestureSystem::Input() {
  // A scene without an event system gives nullptr here, and every event then goes to the
  // recognisers.
  const EventSystem* ui = scene().FindSystem<EventSystem>();
  const auto& events = Input::FramePointerEvents();
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    if (ui && ui->TookEvent(i)) {
      // A second down without an up, taken by the interface, still ends the scene's touch.
      if (e.phase == PointerPhase::Down && touching_) {
        touching_ = false;
        // Released at the last position the scene's touch had, as the new down belongs to the
        // interface.
        for (const auto& g : Live()) g->Release(touch_);
      }
      continue;
    }
    // A handler may register or drop recognisers: each event goes to the ones live before it.
    const auto gestures = Live();
    switch (e.phase) {
      case PointerPhase::Down:
        touching_ = true;
        touch_ = e.position;
        for (const auto& g : gestures) g->Press(e.position);
        break;
      case PointerPhase::Move:
        if (!touching_) break;
        touch_ = e.position;
        for (const auto& g : gestures) g->Move(e.position);
        break;
      case PointerPhase::Up:
        if (!touching_) break;
        touching_ = false;
        for (const auto& g : gestures) g->Release(e.position);
        break;
    }
  }
}

}  // namespace platform
