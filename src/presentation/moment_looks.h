#pragma once
// Two looks the end screens share:
//  - Pulse: a button that breathes (its size swells and settles, `period` seconds a breath)
//    once its screen has been up `delay` seconds, until it is pressed. The breath is motion:
//    with reduced motion the button stays still.
//  - ConfettiBurst: a burst of paper ribbons over the screen each time it shows; the ribbons fly
//    up, turn and fall, and fade out by `lifetime`. Its own random stream draws them, so the game's
//    random draws (levels, decors) are those they would be without it. Flying paper is motion:
//    with reduced motion there is none.
// Both run on the real clock, as interface looks do.

#include <cstdint>
#include <random>
#include <vector>

#include "base/kv_behaviour.h"
#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Button;
class Image;
class RectTransform;
class Sprite;
}  // namespace platform

namespace game {

class Pulse : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Pulse";

  float delay = 0.8f;
  float period = 1.1f;
  /// The swell at the height of a breath, as a share of the size.
  float amount = 0.07f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  /// The swell `t` seconds into the breathing: 0 at every breath's start and end.
  static float Breath(float t, float period);
  bool breathing() const { return _breathing; }

 private:
  void Rest();
  platform::Vec3 _rest{1, 1, 1};
  platform::Vec3 _written{1, 1, 1};
  float _elapsed = 0;
  bool _breathing = false;
  bool _done = false;
};

class ConfettiBurst : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "ConfettiBurst";

  platform::AssetRef<platform::Sprite> sprite;
  std::vector<platform::Color> colors;
  std::int32_t count = 90;
  float lifetime = 2.2f;
  /// Layout units of the canvas: the ribbons' size, their launch speed and the fall's pull.
  platform::Vec2 pieceSize{60, 34};
  float speedMin = 2600;
  float speedMax = 3800;
  float gravity = 2000;

  void Reflect(platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  /// Ribbons still flying.
  std::size_t flying() const { return _pieces.size(); }

 private:
  struct Piece {
    platform::Ref<platform::RectTransform> rect;
    platform::Ref<platform::Image> image;
    platform::Vec2 position;
    platform::Vec2 velocity;
    float spin;
    float angle;
  };
  void Clear();

  std::vector<Piece> _pieces;
  float _elapsed = 0;
  std::mt19937 _random{0x636f6e66u};
};

}  // namespace game
