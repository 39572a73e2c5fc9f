#include "platform/host/preferences.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace platform {

Preferences::Preferences(Scene& scene) : SceneSystem(scene) {
  // Writes are spaced on the frame loop's real clock: it follows the wall clock in a window, and
  // keeps headless runs and tests the same from one run to the next.
  SetClock([] { return Time::unscaledTime(); });
  // Values set in OnQuit reach the disk here; values set by destroy hooks during the teardown
  // that follows, in the destructor.
  scene.AddQuitHook([this] {
    StoreCounters();
    if (dirty()) Save();
  });
}

Preferences::~Preferences() {
  StoreCounters();
  if (dirty()) Save();
}

void Preferences::AddCounterSource(std::function<bool()> alive, std::function<void()> store) {
  counters_.push_back({std::move(alive), std::move(store)});
}

void Preferences::StoreCounters() {
  for (const CounterSource& c : counters_)
    if (c.alive()) c.store();
}

void Preferences::Checkpoint() {
  StoreCounters();
  Flush();
}

void Preferences::Suspend() {
  StoreCounters();
  if (dirty()) Save();
}

}  // namespace platform
