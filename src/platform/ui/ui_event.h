#pragma once
// UiEvent: a list of listeners called in the order they were added (a button's onClick, a
// gesture's stateUpdated). A listener added with an owner component is skipped and dropped once
// that component is destroyed, so a handler capturing its component never outlives it.
// Listeners may add or remove listeners while the event runs; the change applies to the next
// Invoke.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Returns an id for RemoveListener.
  int AddListener(Listener fn) { return Add(std::move(fn), nullptr); }
  int AddListener(const Component& owner, Listener fn) { return Add(std::move(fn), &owner); }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    const std::vector<Entry> snapshot = listeners_;
    bool dead = false;
    for (const Entry& e : snapshot) {
      if (e.owned && !e.owner) {
        dead = true;
        continue;
      }
      e.fn(args...);
    }
    if (dead) std::erase_if(listeners_, [](const Entry& e) { return e.owned && !e.owner; });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
    bool owned;
    Ref<Component> owner;
  };
  int Add(Listener fn, const Component* owner) {
    const int id = ++nextId_;
    listeners_.push_back(
        {id, std::move(fn), owner != nullptr, Ref<Component>(const_cast<Component*>(owner))});
    return id;
  }

  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace platform
