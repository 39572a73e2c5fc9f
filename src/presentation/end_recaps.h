#pragma once
// What the end screens tell about the run that just ended.
//  - WinRecap, on the win screen: one to three stars popping in after a beat (earned ones full),
//    the time and the level's best time, "New best!" when it is, and what three stars take.
//  - LoseRecap, on the lose screen: the cause's icon beside the cause's line, and how far along
//    the course the dinosaur came, on a bar like the race's.
// With reduced motion the stars are there at once, without their pop.

#include <string>
#include <vector>

#include "base/kv_behaviour.h"
#include "base/level_record.h"
#include "platform/core/asset.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "run/hazard.h"

namespace platform {
class Image;
class RectTransform;
class SceneObject;
class Sprite;
class Text;
}  // namespace platform

namespace game {

class RaceProgress;

/// Seconds as the screens show them: one decimal and the unit ("12.3 s").
std::string FormatSeconds(float seconds);

class WinRecap : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "WinRecap";

  /// The three stars, first to last, and their pictures earned and not.
  std::vector<platform::Ref<platform::Image>> stars;
  platform::AssetRef<platform::Sprite> starFull;
  platform::AssetRef<platform::Sprite> starEmpty;
  platform::Color starFullColor{1, 0.8f, 0.2f, 1};
  platform::Color starEmptyColor{1, 1, 1, 0.35f};
  platform::Ref<platform::Text> tTime;
  platform::Ref<platform::Text> tBest;
  platform::Ref<platform::SceneObject> newBest;
  /// The line that says what three stars take; hidden when the level has no par.
  platform::Ref<platform::Text> tGoal;
  /// Seconds before the first star, and between two stars.
  float starsDelay = 0.35f;
  float starsStep = 0.2f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnUpdate() override;

  /// Writes the screen for `result` on a level of par `par` seconds (0: none).
  void Show(const WinResult& result, float par);
  /// The stars that are full on screen.
  int shownStars() const { return _stars; }

 private:
  std::string Say(const std::string& key) const;
  int _stars = 0;
  float _elapsed = 0;
  bool _popping = false;
};

class LoseRecap : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "LoseRecap";

  platform::Ref<platform::Image> causeIcon;
  /// The race's bar, which knows how far the run came.
  platform::Ref<RaceProgress> progress;
  /// This screen's bar: its fill, its track and the dinosaur's icon on it.
  platform::Ref<platform::Image> fill;
  platform::Ref<platform::RectTransform> track;
  platform::Ref<platform::RectTransform> marker;
  platform::Ref<platform::Image> markerIcon;
  platform::Ref<platform::Text> tReached;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnUpdate() override;

  /// Writes the screen for a run ended by `cause` at `share` (0 to 1) of the course.
  void Show(DeathCause cause, float share);
  /// The resource path of the icon of `cause` ("Sprites/Causes/Burnt"); "" for None.
  static std::string CauseIconPath(DeathCause cause);

 private:
  std::string Say(const std::string& key) const;
  bool _shown = false;
  DeathCause _cause = DeathCause::None;
  float _share = 0;
};

}  // namespace game
