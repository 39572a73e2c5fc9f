#pragma once
// BaseManager: the base of every publisher service component. Each finds the services root once
// (walking the scene when it is created) and shares it with all the others.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace game {

class KVManager;
class CrossPromo;

class BaseManager : public platform::Component {
 public:
  static constexpr const char* kTypeName = "BaseManager";

  static inline platform::Ref<KVManager> KVMANAGER;
  /// The cross-promotion hand-off; may be absent from the scene.
  static inline platform::Ref<CrossPromo> CROSSPROMO;

  platform::Ref<KVManager> kvManager() const { return KVMANAGER; }
  void SetKvManager(platform::Ref<KVManager>) {}
  platform::Ref<CrossPromo> crossPromo() const { return CROSSPROMO; }
  void SetCrossPromo(platform::Ref<CrossPromo>) {}

  /// Both the root and the cross-promotion component are set and alive.
  static bool IsInit();

  /// Called when the component is destroyed while the application goes on running.
  virtual void OnDestroyNotQuitting() {}

  void OnCreate() override;
  void OnQuit() override;
  void OnDestroy() override;

 protected:
  /// Walks the root objects of the scene, inactive ones included, until both statics are set.
  void FindRoot();
  // NOLINTNEXTLINE(readability-identifier-naming): the design's quit flag, read by subclasses.
  bool isQuitting = false;
};

}  // namespace game
