/*
 * Shows the stored level number and the kind of the current course, as two texts and an icon, and
 * keeps them up to date by polling. OnUpdate compares the level instance and number with those
 * last drawn, and RefreshText draws again and remembers both. Without a game or a progress store
 * the matching part is left blank. The banner is registered with the language manager from its
 * creation to its destruction.
 */
#include "frame/level_banner.h"

#include "base/data_manager.h"
#include "frame/game.h"
#include "platform/content/content_checks.h"
#include "publisher/kv_manager.h"

namespace game {

void LevelBanner::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "tLevel", tLevel);
  Field(v, "tKind", tKind);
  Field(v, "icon", icon);
  Field(v, "iconWalk", iconWalk);
  Field(v, "iconWater", iconWater);
  Field(v, "iconWalls", iconWalls);
  Field(v, "iconAir", iconAir);
}

void LevelBanner::CheckContent(platform::ContentChecks& checks) const {
  if (!iconWalk || !iconWater || !iconWalls || !iconAir)
    checks.Error("", "expected an icon for every course kind (iconWalk, iconWater, iconWalls, iconAir)");
}

// The empty key stands for no course; RefreshText then blanks the text without looking up a
// translation.
const char* LevelBanner::KindKey(MapKind kind) {
  switch (kind) {
    case MapKind::Walk:
      return "KIND_WALK";
    case MapKind::Water:
      return "KIND_WATER";
    case MapKind::Walls:
      return "KIND_WALLS";
    case MapKind::Air:
      return "KIND_AIR";
    case MapKind::None:
      break;
  }
  return "";
}

I18nManager* LevelBanner::Languages() const {
  KVManager* root = kvManager().Get();
  return root ? root->i18nManager.Get() : nullptr;
}

std::string LevelBanner::Say(const std::string& key) const {
  return KVManager::Text(kvManager().Get(), key);
}

void LevelBanner::OnCreate() {
  KVBehaviour::OnCreate();
  if (I18nManager* languages = Languages()) languages->Register(*this);
}

void LevelBanner::OnEnable() {
  KVBehaviour::OnEnable();
  // Draws without comparing first, so the banner is filled in as soon as it appears.
  RefreshText();
}

void LevelBanner::OnDestroyNotQuitting() {
  if (I18nManager* languages = Languages()) languages->Unregister(*this);
}

void LevelBanner::OnUpdate() {
  Game* g = game().Get();
  const Map* map = g ? g->map().Get() : nullptr;
  DataManager* data = dataManager().Get();
  const int level = data ? data->GetLevel() : -1;
  // The map is compared by address only. Both tests are needed: a win advances the stored number
  // while the same level instance is still on screen.
  if (map == _shownMap && level == _shownLevel) return;
  RefreshText();
}

void LevelBanner::RefreshText() {
  Game* g = game().Get();
  const Map* map = g ? g->map().Get() : nullptr;
  DataManager* data = dataManager().Get();
  // Remembered even when a text or the icon is unset, and with the same -1 for a missing store as
  // in OnUpdate; otherwise the comparison there would fail on every frame.
  _shownMap = map;
  _shownLevel = data ? data->GetLevel() : -1;
  const MapKind kind = map ? map->kind : MapKind::None;
  // Level 7 gives the translated word, a space and 7, while 0 and the -1 of a missing store give
  // an empty text.
  if (platform::Text* t = tLevel.Get())
    t->text = _shownLevel > 0 ? Say("LEVEL") + " " + std::to_string(_shownLevel) : "";
  if (platform::Text* t = tKind.Get()) {
    const std::string key = KindKey(kind);
    t->text = key.empty() ? "" : Say(key);
  }
  if (platform::Image* image = icon.Get()) {
    const platform::AssetRef<platform::Sprite>* chosen = kind == MapKind::Walk    ? &iconWalk
                                                         : kind == MapKind::Water ? &iconWater
                                                         : kind == MapKind::Walls ? &iconWalls
                                                         : kind == MapKind::Air   ? &iconAir
                                                                                  : nullptr;
    image->sprite = chosen ? *chosen : platform::AssetRef<platform::Sprite>{};
    // The image is switched off both for a course without a kind and for a kind whose icon is not
    // set, so that no image without a sprite is drawn.
    image->SetEnabled(chosen && *chosen);
  }
}

}  // namespace game
