#pragma once
// Preferences: the scene's preference store, reached from any component as
// `scene().System<platform::Preferences>()`.
//
// It joins the frame at EndFrame (after the deferred destruction) and writes prefs.json when a
// value changed, at most once a second of the frame loop's real time; it also writes on Quit
// (after the components' OnQuit), on Suspend and when the scene goes away. Until the host calls Open(path) it
// is a memory-only store, which is what tests get.

#include <functional>
#include <vector>

#include "platform/core/scene_system.h"
#include "platform/host/preference_store.h"

namespace platform {

class Preferences final : public SceneSystem, public PreferenceStore {
 public:
  explicit Preferences(Scene& scene);
  ~Preferences() override;

  /// Adds something that keeps a ticking value in memory (play time) and puts it into the store
  /// when called: at Checkpoint, Suspend and quit. `alive` tells whether its owner still exists.
  void AddCounterSource(std::function<bool()> alive, std::function<void()> store);
  /// A natural point of play (a level ended): the counters go into the store, and the file is
  /// written as the spacing of writes allows.
  void Checkpoint();
  /// The game is paused or lost the focus: the counters go into the store and the file is
  /// written now, since a paused game may be ended without notice.
  void Suspend();

  /// Last in EndFrame, so that other systems' end-of-frame writes go out the same frame.
  int order() const override { return 1000000; }
  void EndFrame() override { Flush(); }

 private:
  void StoreCounters();

  struct CounterSource {
    std::function<bool()> alive;
    std::function<void()> store;
  };
  std::vector<CounterSource> counters_;
};

}  // namespace platform
