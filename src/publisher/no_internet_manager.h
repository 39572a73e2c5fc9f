#pragma once
// NoInternetManager: shows the no-connection overlay while the device reports no network.

#include "platform/core/scene_object.h"
#include "publisher/base_manager.h"

namespace game {

class NoInternetManager : public BaseManager {
 public:
  static constexpr const char* kTypeName = "NoInternetManager";

  /// The no-connection overlay (content); hidden when the component is created.
  platform::Ref<platform::SceneObject> canvas;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  /// Hides the overlay when some network is reachable, shows it otherwise.
  void CheckInternet();
};

}  // namespace game
