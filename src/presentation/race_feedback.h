#pragma once
// RaceFeedback: what the race tells the eye and the ear beyond the run itself.
//  - A hoop's kick: the "Boost" pop, speed lines rushing over the view, and a short widening of
//    the camera's field of view, as long as `kickSeconds`.
//  - A death: a slow-motion beat (the dinosaur's animation at `slowMotion` of its pace) and the
//    follow camera pushing in, until the lose screen comes.
// Both are looks only: the game's time scale, the body and every wait stay as they are. The
// field of view moves the follow camera's place, never its turn, which is all the steering reads.
// With reduced motion the widening, the push and the slow motion are left out; the speed lines
// (a fade) and the pop stay.

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Animator;
class Camera;
class FramingBody;
class Image;
}  // namespace platform

namespace game {

class RaceFeedback : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "RaceFeedback";
  /// The clip a hoop's kick plays (Sounds/Effects).
  static constexpr const char* BOOST_CLIP = "Boost";

  /// Streaks over the view; its alpha makes them show.
  platform::Ref<platform::Image> speedLines;
  float speedLinesAlpha = 0.75f;
  /// Degrees the field of view widens at the height of a kick, and the kick's seconds.
  float fovKick = 9;
  float kickSeconds = 0.7f;
  /// The dead dinosaur's animation pace, as a share of its own.
  float slowMotion = 0.3f;
  /// The follow camera's distance at the end of a death's push, as a share of its own, and the
  /// push's seconds.
  float pushShare = 0.6f;
  float pushSeconds = 0.45f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnLateUpdate() override;

  /// A hoop's kick now (the boost was seen grow).
  void Kick();
  /// The field of view's widening `t` seconds into a kick: up fast, down slowly, 0 at the end.
  static float KickCurve(float t, float seconds);
  bool kicking() const { return _kickLeft > 0; }
  bool pushing() const { return _deathSeen; }

 private:
  platform::Camera* SceneCamera() const;
  platform::FramingBody* FollowBody() const;
  /// Back to the authored view: field of view and follow distance.
  void Settle();
  bool Reduced() const;

  float _baseFov = 0;
  float _baseDistance = 0;
  bool _haveBase = false;
  float _lastBoost = 0;
  float _kickLeft = 0;
  bool _raced = false;
  bool _deathSeen = false;
  float _pushElapsed = 0;
  // What this component last wrote, so a change by anyone else is left alone.
  float _writtenFov = 0;
  float _writtenDistance = 0;
  platform::Ref<platform::Animator> _slowed;
  const void* _level = nullptr;
};

}  // namespace game
