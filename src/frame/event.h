#pragma once
// Event<Args...>: an observer list. Listeners run synchronously, in subscription order, when the
// event is raised; a listener may subscribe or unsubscribe others (or itself) while it runs,
// which takes effect from the next raise.

#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int;

  /// Returns the id that Unsubscribe takes.
  Id Subscribe(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void Unsubscribe(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { listeners_.clear(); }
  std::size_t size() const { return listeners_.size(); }

  void Raise(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot)
      if (e.listener) e.listener(args...);
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace game
