/*
 * Shows the stored record of the level on screen: best time and earned stars. Refresh finds the
 * record by the name of the level's scene object, hides the block when there is none, and
 * otherwise writes the text, pictures and colours. OnEnable runs it each time, while OnUpdate runs
 * it only when the level object differs from the one kept in _shownLevel.
 */
#include "presentation/banner_record.h"

#include "base/data_manager.h"
#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/content/content_checks.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/end_recaps.h"
#include "publisher/kv_manager.h"

namespace game {

void BannerRecord::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "record", record);
  Field(v, "tBest", tBest);
  Field(v, "stars", stars);
  Field(v, "starFull", starFull);
  Field(v, "starEmpty", starEmpty);
  Field(v, "starFullColor", starFullColor);
  Field(v, "starEmptyColor", starEmptyColor);
}

void BannerRecord::CheckContent(platform::ContentChecks& checks) const {
  if (stars.size() != static_cast<std::size_t>(MAX_STARS))
    checks.Error("stars", "expected " + std::to_string(MAX_STARS) + " star images");
  if (!starFull || !starEmpty) checks.Error("starFull", "expected the pictures of a star earned and not");
}

std::string BannerRecord::Say(const std::string& key) const {
  return KVManager::Text(kvManager().Get(), key);
}

void BannerRecord::OnEnable() {
  KVBehaviour::OnEnable();
  Refresh();
}

void BannerRecord::OnUpdate() {
  const Game* g = game().Get();
  const Map* level = g ? g->map().Get() : nullptr;
  // Only the addresses are compared, so a remembered level is never read after it is gone. With no
  // level before or now, both sides are null and nothing is done.
  if ((level ? &level->sceneObject() : nullptr) != _shownLevel) Refresh();
}

void BannerRecord::Refresh() {
  const Game* g = game().Get();
  const Map* level = g ? g->map().Get() : nullptr;
  // Remembered before the early return below; otherwise a level without a record would be looked
  // up again every frame.
  _shownLevel = level ? &level->sceneObject() : nullptr;
  DataManager* data = dataManager().Get();
  // The record is kept per level template, as the win records it.
  const std::optional<LevelRecord> best =
      level && data ? data->GetLevelRecord(level->sceneObject().name) : std::nullopt;
  if (platform::SceneObject* shown = record.Get()) shown->SetActive(best.has_value());
  if (!best) return;
  if (platform::Text* t = tBest.Get()) t->text = Say("BEST") + "  " + FormatSeconds(best->bestTime);
  for (std::size_t i = 0; i < stars.size(); ++i) {
    platform::Image* star = stars[i].Get();
    if (!star) continue;
    // With 2 stars in the record, indexes 0 and 1 are earned and index 2 is not.
    const bool earned = static_cast<std::int32_t>(i) < best->stars;
    star->sprite = earned ? starFull : starEmpty;
    star->color = earned ? starFullColor : starEmptyColor;
  }
}

}  // namespace game
