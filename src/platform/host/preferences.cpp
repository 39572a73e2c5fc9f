#include "platform/host/preferences.h"

#include "platform/core/scene.h"

namespace platform {

Preferences::Preferences(Scene& scene) : SceneSystem(scene) {
  // Values set in OnQuit reach the disk here; values set by destroy hooks during the teardown
  // that follows, in the destructor.
  scene.AddQuitHook([this] {
    if (dirty()) Save();
  });
}

Preferences::~Preferences() {
  if (dirty()) Save();
}

}  // namespace platform
