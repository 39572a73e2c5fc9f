#pragma once
// LevelBanner: the line at the top of the in-game menu that says which level is played and what
// kind of course it is, before the player paints: "Level 3", the kind's icon and one sentence
// (from the language tables) telling which dinosaurs cross it.

#include <string>

#include "base/kv_behaviour.h"
#include "frame/resources_manager.h"
#include "platform/core/asset.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "publisher/i18n_manager.h"

namespace game {

class LevelBanner : public KVBehaviour, public I18nElement {
 public:
  static constexpr const char* kTypeName = "LevelBanner";

  platform::Ref<platform::Text> tLevel;
  platform::Ref<platform::Text> tKind;
  platform::Ref<platform::Image> icon;
  platform::AssetRef<platform::Sprite> iconWalk;
  platform::AssetRef<platform::Sprite> iconWater;
  platform::AssetRef<platform::Sprite> iconWalls;
  platform::AssetRef<platform::Sprite> iconAir;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnCreate() override;
  /// Written as the menu shows, so the first frame of painting already carries it.
  void OnEnable() override;
  /// Follows the level being played: a new level or a new level number rewrites the banner.
  void OnUpdate() override;
  void OnDestroyNotQuitting() override;
  /// Rewrites both lines in the current language and sets the kind's icon.
  void RefreshText() override;

  /// Language key of a kind's sentence ("KIND_WATER"); "" for none.
  static const char* KindKey(MapKind kind);

 private:
  I18nManager* Languages() const;
  std::string Say(const std::string& key) const;
  const Map* _shownMap = nullptr;
  int _shownLevel = -1;
};

}  // namespace game
