#pragma once
// Event<Args...>: an observer list. Listeners run synchronously, in subscription order, when the
// event is raised; a listener may subscribe or unsubscribe others (or itself) while it runs,
// which takes effect from the next raise.
//
// A component that listens subscribes with itself as the owner: its listener is dropped once the
// component is destroyed (from the moment it is marked, as its delayed callbacks are), so an
// event never calls into a dead component however long the event's own owner lives.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace platform {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  /// A listener that lives as long as the event (a test, or the event's own owner). Returns the
  /// id that Unsubscribe takes.
  Id Subscribe(Listener listener) { return Add(Ref<Component>(), false, std::move(listener)); }
  /// A listener that lives as long as `owner`: dropped once `owner` is destroyed.
  Id Subscribe(Component& owner, Listener listener) {
    return Add(Ref<Component>(&owner), true, std::move(listener));
  }
  void Unsubscribe(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { listeners_.clear(); }
  /// The listeners that may still run (those of destroyed owners are not counted).
  std::size_t size() const {
    std::size_t n = 0;
    for (const Entry& e : listeners_)
      if (!Gone(e)) ++n;
    return n;
  }

  void Raise(Args... args) {
    RaiseWhile([] { return true; }, args...);
  }
  /// Raise, stopping before the next listener once `stillCurrent()` is false: a listener that
  /// started a newer raise of the same kind ends this one.
  template <class StillCurrent>
  void RaiseWhile(StillCurrent stillCurrent, Args... args) {
    std::erase_if(listeners_, [](const Entry& e) { return Gone(e); });
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (!stillCurrent()) return;
      // Checked again for each: an earlier listener may have destroyed a later one's owner.
      if (e.listener && !Gone(e)) e.listener(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    Ref<Component> owner;
    bool owned;
    Listener listener;
  };
  Id Add(Ref<Component> owner, bool owned, Listener listener) {
    listeners_.push_back({++lastId_, owner, owned, std::move(listener)});
    return lastId_;
  }
  static bool Gone(const Entry& e) {
    if (!e.owned) return false;
    const Component* c = e.owner.Get();
    return !c || c->destroyed() || c->sceneObject().destroyed();
  }

  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace platform
