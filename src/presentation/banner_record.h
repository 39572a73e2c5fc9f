#pragma once
// BannerRecord: the level banner's record of a level played before: its best time and the most
// stars it earned, up to date with the level on screen. It hides itself for a level never won.

#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Image;
class Sprite;
class Text;
}  // namespace platform

namespace game {

class BannerRecord : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "BannerRecord";

  /// What shows the record; hidden (with everything under it) for a level never won.
  platform::Ref<platform::SceneObject> record;
  /// "Best 12.3 s".
  platform::Ref<platform::Text> tBest;
  /// The three stars, first to last, and their pictures earned and not.
  std::vector<platform::Ref<platform::Image>> stars;
  platform::AssetRef<platform::Sprite> starFull;
  platform::AssetRef<platform::Sprite> starEmpty;
  platform::Color starFullColor{1, 0.8f, 0.2f, 1};
  platform::Color starEmptyColor{1, 1, 1, 0.35f};

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnEnable() override;
  /// Follows the level on screen: another level rewrites the record.
  void OnUpdate() override;
  void Refresh();

 private:
  std::string Say(const std::string& key) const;
  const platform::SceneObject* _shownLevel = nullptr;
};

}  // namespace game
