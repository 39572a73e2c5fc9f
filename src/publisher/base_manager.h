#pragma once
// BaseManager: the base of every publisher service component. Each finds the services root once
// (walking the scene when it is created) and shares it with all the others.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace game {

class KVManager;

class BaseManager : public platform::Component {
 public:
  static constexpr const char* kTypeName = "BaseManager";
  /// The cross-promotion component's registered type name (the component may be absent).
  static constexpr const char* CROSSPROMO_TYPE = "CrossPromo";

  static inline platform::Ref<KVManager> KVMANAGER;
  static inline platform::Ref<platform::Component> CROSSPROMO;

  platform::Ref<KVManager> kvManager() const { return KVMANAGER; }
  void SetKvManager(platform::Ref<KVManager>) {}
  platform::Ref<platform::Component> crossPromo() const { return CROSSPROMO; }
  void SetCrossPromo(platform::Ref<platform::Component>) {}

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
  /// The first component on `root` or below it (inactive objects included) whose registered type
  /// name is `typeName`; nullptr when there is none.
  static platform::Component* FindComponentByTypeName(platform::SceneObject& root, const char* typeName);
  bool isQuitting = false;
};

}  // namespace game
