#pragma once
// CollectionButton: the home screen's "Dinosaurs" button. It opens the collection and carries
// its counter, "6 of 15", brought up to date each time the home screen shows.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace game {

class MenuCollection;

class CollectionButton : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "CollectionButton";

  platform::Ref<platform::Button> bOpen;
  platform::Ref<platform::Text> tCount;
  platform::Ref<MenuCollection> collection;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnStart() override;
  void OnEnable() override;

  /// Rewrites the counter from the stored collection.
  void Refresh();
};

}  // namespace game
