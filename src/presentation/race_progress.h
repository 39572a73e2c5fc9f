#pragma once
// RaceProgress: the bar across the top of the race. The dinosaur's icon slides along the track
// from the start towards the flag at the finish line as the dinosaur goes down the course, and
// the track fills behind it. The bar shows from the race start until the run's screen changes;
// it keeps the furthest share reached, which the lose screen shows.
//
// Courses run along +Z (see tools/make_levels.py): the share is the body's way along Z from
// where the race started to the finish line.

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Image;
class RectTransform;
class SceneObject;
class Sprite;
}  // namespace platform

namespace game {

class Dino;
class Map;

class RaceProgress : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "RaceProgress";

  /// What shows and hides with the race (the track, its fill, the icon and the flag).
  platform::Ref<platform::SceneObject> bar;
  /// The track's rectangle: the icon's way runs over its width.
  platform::Ref<platform::RectTransform> track;
  /// A horizontally filled image over the track: the share done.
  platform::Ref<platform::Image> fill;
  /// The icon's rectangle (anchored at the track's left edge) and its picture.
  platform::Ref<platform::RectTransform> marker;
  platform::Ref<platform::Image> markerIcon;
  /// The dinosaur's kind as an icon: walker, flyer, swimmer, and a walker that breaks walls.
  platform::AssetRef<platform::Sprite> iconWalk;
  platform::AssetRef<platform::Sprite> iconFly;
  platform::AssetRef<platform::Sprite> iconSwim;
  platform::AssetRef<platform::Sprite> iconBreaker;

  void Reflect(platform::FieldVisitor& v) override;
  void CheckContent(platform::ContentChecks& checks) const override;
  void OnEnable() override;
  void OnLateUpdate() override;

  /// The furthest share of the course (0 to 1) the current level's race has reached.
  float reached() const { return _reached; }
  /// The share of the way from `startZ` to `finishZ` at `z`, 0 to 1 (0 for an empty course).
  static float CourseShare(float startZ, float finishZ, float z);
  /// The kind's icon of `dino`.
  const platform::AssetRef<platform::Sprite>& IconOf(const Dino& dino) const;
  /// Places the fill and the icon at `share`.
  void Show(float share);

 private:
  /// Hidden until the next race starts.
  void Wait();
  void StartRace();

  const Map* _map = nullptr;
  bool _racing = false;
  float _startZ = 0;
  float _finishZ = 0;
  float _reached = 0;
};

}  // namespace game
