#pragma once
// Virtual cameras: placements that the scene camera's brain (camera_brain.h) may take over. A
// virtual camera is an object with a VirtualCamera; beside it a FramingBody keeps the follow
// target framed at a camera distance, with damping, and a PerlinNoise shakes it. The brain
// updates every enabled virtual camera once a frame, after every OnLateUpdate (so targets have
// moved for the frame), and the live one (highest priority; on a tie the one raised last)
// drives the scene camera.
//
// The virtual camera's transform holds its placement without noise: the body moves it, an aim
// at the look-at target turns it; the noise is added on top in state() only.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace platform {

class FramingBody;

/// What the body needs to know of the scene camera's projection.
struct Lens {
  bool orthographic = false;
  /// Vertical field of view, degrees (perspective).
  float fieldOfView = 60;
  /// Half the view height, world units (orthographic).
  float orthographicSize = 5;
  /// Width / height.
  float aspect = 1;
};

/// Where a camera is and how it is turned, in world space.
struct CameraState {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  /// How far ahead, along its forward axis, lies what the camera frames; 0 when nothing.
  float focusDistance = 0;
};

/// The state `t` of the way from `a` to `b`. The camera stays upright: heading, pitch and roll
/// each go the shorter way (a turn about the view axis only when one end looks straight up or
/// down). When both ends frame something, the camera swings round the point between their
/// framed points, at a distance between theirs, instead of cutting straight through it; else
/// the position goes straight.
CameraState BlendStates(const CameraState& a, const CameraState& b, float t);

class VirtualCamera : public Component {
 public:
  static constexpr const char* kTypeName = "VirtualCamera";

  /// What the body keeps in frame.
  Ref<Transform> follow;
  /// What the camera turns to face; none keeps the camera's own rotation.
  Ref<Transform> lookAt;
  /// How far ahead the camera's subject lies, for blends that swing round it; a framing body's
  /// camera distance takes its place, and 0 means no subject.
  float focusDistance = 0;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "priority", priority_);
    Field(v, "follow", follow);
    Field(v, "lookAt", lookAt);
    Field(v, "focusDistance", focusDistance);
  }
  void OnEnable() override;
  void OnDisable() override;

  int priority() const { return priority_; }
  /// A new value counts as raising the camera (it wins ties against those raised before); the
  /// same value again changes nothing.
  void SetPriority(int priority);
  /// Order of the last raise (enabling or a new priority); later is larger.
  std::uint64_t raisedAt() const { return raisedAt_; }

  /// One update of the body, aim and noise by `deltaTime` game seconds; called by the brain.
  void UpdateState(float deltaTime, const Lens& lens);
  /// This frame's state, noise included (the transform's placement before the first update).
  CameraState state() const;
  /// The next update places the camera at once, without damping.
  void SnapNextUpdate() { snap_ = true; }
  /// The framing body's camera distance while it frames a target, else `focusDistance`.
  float SubjectDistance() const;

 private:
  /// The same, with the object's framing body already looked up.
  float SubjectDistance(const FramingBody* body) const;
  std::int32_t priority_ = 10;
  std::uint64_t raisedAt_ = 0;
  bool snap_ = true;
  bool updated_ = false;
  CameraState state_;
};

/// Keeps the follow target at `cameraDistance` in front of the camera along its own forward
/// axis, shown at (screenX, screenY) of the view (0.5, 0.5 the centre), chasing it with damping
/// per axis of the camera.
class FramingBody : public Component {
 public:
  static constexpr const char* kTypeName = "FramingBody";

  /// World units from the camera to the tracked point, along the camera's forward axis.
  float cameraDistance = 10;
  /// Seconds to close 99 % of a gap along the camera's right (x), up (y) and forward (z) axes;
  /// 0 follows rigidly.
  float xDamping = 1;
  float yDamping = 1;
  float zDamping = 1;
  /// Where the tracked point appears, as fractions of the view from its bottom left corner.
  float screenX = 0.5f;
  float screenY = 0.5f;
  /// Added to the follow target's position (world axes) to give the tracked point.
  Vec3 trackedObjectOffset{0, 0, 0};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "cameraDistance", cameraDistance);
    Field(v, "xDamping", xDamping);
    Field(v, "yDamping", yDamping);
    Field(v, "zDamping", zDamping);
    Field(v, "screenX", screenX);
    Field(v, "screenY", screenY);
    Field(v, "trackedObjectOffset", trackedObjectOffset);
  }

  /// Where the camera wants to be for `rotation`, without damping.
  Vec3 DesiredPosition(const Vec3& trackedPoint, const Quat& rotation, const Lens& lens) const;
  /// From `current` towards `desired` by `deltaTime` of damping (both world space).
  Vec3 Damp(const Vec3& current, const Vec3& desired, const Quat& rotation, float deltaTime) const;
};

/// One layer of the noise profile: a smooth random wander on each axis.
struct NoiseChannel {
  /// Peak offset on the camera's own x, y and z axes, world units.
  Vec3 position{0, 0, 0};
  /// Peak turn about the camera's own axes, degrees.
  Vec3 rotation{0, 0, 0};
  /// Wanders per second, roughly.
  float frequency = 1;

  void Reflect(FieldVisitor& v) {
    Field(v, "position", position);
    Field(v, "rotation", rotation);
    Field(v, "frequency", frequency);
  }
};

/// Multi-channel Perlin noise on the camera's placement. amplitudeGain scales every amplitude
/// (0 silences it; a shake sets it for a while), frequencyGain every frequency.
class PerlinNoise : public Component {
 public:
  static constexpr const char* kTypeName = "PerlinNoise";

  float amplitudeGain = 1;
  float frequencyGain = 1;
  /// Varies the wander between cameras that share a profile.
  std::int32_t seed = 0;
  /// The profile: a hand-held shake by default.
  std::vector<NoiseChannel> channels{NoiseChannel{{0.05f, 0.05f, 0}, {0.6f, 0.6f, 0.3f}, 6}};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "amplitudeGain", amplitudeGain);
    Field(v, "frequencyGain", frequencyGain);
    Field(v, "seed", seed);
    Field(v, "channels", channels);
  }

  /// Advances the noise clock by `deltaTime` game seconds.
  void Advance(float deltaTime) { time_ += static_cast<double>(deltaTime) * frequencyGain; }
  /// The offset now: position on the camera's own axes, rotation as Euler degrees.
  void Sample(Vec3& position, Vec3& rotation) const;

 private:
  double time_ = 0;
};

/// Smooth 1D gradient noise in [-1, 1], 0 at every whole number; `seed` picks the sequence.
float Perlin1D(double x, std::uint32_t seed);

}  // namespace platform
