#pragma once
// Preferences: the scene's preference store, reached from any component as
// `scene().System<platform::Preferences>()`.
//
// It joins the frame at EndFrame (after the deferred destruction) and writes prefs.json when a
// value changed during the frame; it also writes on Quit (after the components' OnQuit) and
// when the scene goes away. Until the host calls Open(path) it is a memory-only store, which is
// what tests get.

#include "platform/core/scene_system.h"
#include "platform/host/preference_store.h"

namespace platform {

class Preferences final : public SceneSystem, public PreferenceStore {
 public:
  explicit Preferences(Scene& scene);
  ~Preferences() override;

  /// Last in EndFrame, so that other systems' end-of-frame writes go out the same frame.
  int order() const override { return 1000000; }
  void EndFrame() override { Flush(); }
};

}  // namespace platform
