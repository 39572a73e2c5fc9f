/*
 * Works out where virtual cameras stand and how one view blends into another. UpdateState runs
 * body, aim and noise in that order, since the aim needs the moved position and the noise must
 * reach only the stored state, never the transform that the next update starts from. Two flags
 * steer this: one makes an update skip damping, the other tells state() whether a stored result
 * exists. BlendStates and the noise functions keep no state of their own.
 */
#include "platform/view/virtual_camera.h"

#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/view/camera_brain.h"

namespace platform {

namespace {

/// `from` + t of the signed shorter way to `to`, in degrees.
float BlendAngle(float from, float to, float t) {
  // fmod keeps the sign of its first argument, so d lies within (-360, 360) and one correction is
  // enough. From 350 to 10, d is -340, then 20, and halfway gives 360, the same heading as 0.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return from + d * t;
}

/// True when the rotation's forward axis is within 10 degrees of straight up or down, where
/// heading and roll stop meaning anything.
bool LooksVertical(const Quat& q) {
  // The y of a unit vector is the sine of its elevation, and sin 80° is about 0.985.
  return std::abs((q * axis::kForward).y) > 0.985f;
}

}  // namespace

CameraState BlendStates(const CameraState& a, const CameraState& b, float t) {
  CameraState out;
  if (LooksVertical(a.rotation) || LooksVertical(b.rotation)) {
    out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  } else {
    const Vec3 ea = EulerFromQuat(a.rotation), eb = EulerFromQuat(b.rotation);
    out.rotation =
        QuatFromEuler({BlendAngle(ea.x, eb.x, t), BlendAngle(ea.y, eb.y, t), BlendAngle(ea.z, eb.z, t)});
  }
  // The rotation has to be blended first, because the position is found by backing away from the
  // blended pivot along it. Two cameras framing the same point from 10 and 20 units away are 15
  // units from it halfway.
  if (a.focusDistance > 0 && b.focusDistance > 0) {
    const Vec3 pivotA = a.position + a.rotation * axis::kForward * a.focusDistance;
    const Vec3 pivotB = b.position + b.rotation * axis::kForward * b.focusDistance;
    const Vec3 pivot = pivotA + (pivotB - pivotA) * t;
    out.focusDistance = a.focusDistance + (b.focusDistance - a.focusDistance) * t;
    out.position = pivot - out.rotation * axis::kForward * out.focusDistance;
  } else {
    out.position = a.position + (b.position - a.position) * t;
  }
  return out;
}

// ---- VirtualCamera ----------------------------------------------------------------------------

void VirtualCamera::OnEnable() {
  CameraBrainSystem& brains = scene().System<CameraBrainSystem>();
  brains.Add(*this);
  raisedAt_ = brains.NextRaise();
  // Damping from wherever the transform was left would make the camera glide in, so the first
  // update after enabling jumps.
  snap_ = true;
}

void VirtualCamera::OnDisable() {
  if (CameraBrainSystem* brains = scene().FindSystem<CameraBrainSystem>()) brains->Remove(*this);
  updated_ = false;
}

void VirtualCamera::SetPriority(int priority) {
  if (priority == priority_) return;
  priority_ = priority;
  // Without a brain system the priority is still stored; OnEnable hands out a raise number later.
  if (CameraBrainSystem* brains = scene().FindSystem<CameraBrainSystem>()) raisedAt_ = brains->NextRaise();
}

float VirtualCamera::SubjectDistance() const {
  return SubjectDistance(sceneObject().GetComponent<FramingBody>());
}

float VirtualCamera::SubjectDistance(const FramingBody* body) const {
  // UpdateState tests the same condition before it lets the body move the camera, so the reported
  // distance matches the framing in use.
  if (body && body->isActiveAndEnabled() && follow) return body->cameraDistance;
  return focusDistance > 0 ? focusDistance : 0;
}

CameraState VirtualCamera::state() const {
  if (updated_) return state_;
  return {transform().position(), transform().rotation(), SubjectDistance()};
}

void VirtualCamera::UpdateState(float deltaTime, const Lens& lens) {
  Transform& t = transform();
  Vec3 position = t.position();
  Quat rotation = t.rotation();

  FramingBody* body = sceneObject().GetComponent<FramingBody>();
  if (body && body->isActiveAndEnabled() && follow) {
    const Vec3 tracked = follow->position() + body->trackedObjectOffset;
    const Vec3 desired = body->DesiredPosition(tracked, rotation, lens);
    // Both positions use the rotation held on entry; the aim below turns the camera only
    // afterwards.
    position = snap_ ? desired : body->Damp(position, desired, rotation, deltaTime);
    t.SetPosition(position);
  }
  if (lookAt) {
    const Vec3 toTarget = lookAt->position() - position;
    // A target at the camera's own position gives no direction to face, so the rotation is kept.
    if (glm::length(toTarget) > 1e-5f) {
      rotation = LookRotation(toTarget, axis::kUp);
      t.SetRotation(rotation);
    }
  }

  state_ = {position, rotation, SubjectDistance(body)};
  PerlinNoise* noise = sceneObject().GetComponent<PerlinNoise>();
  if (noise && noise->isActiveAndEnabled()) {
    noise->Advance(deltaTime);
    Vec3 shift, turn;
    noise->Sample(shift, turn);
    state_.position += rotation * shift;
    // Multiplying on the right turns the camera about its own axes rather than the world's.
    state_.rotation = glm::normalize(rotation * QuatFromEuler(turn));
  }
  snap_ = false;
  updated_ = true;
}

// ---- FramingBody ------------------------------------------------------------------------------

Vec3 FramingBody::DesiredPosition(const Vec3& trackedPoint, const Quat& rotation, const Lens& lens) const {
  // With a 60 degree field of view and a distance of 10 the view is about 11.5 units high at the
  // tracked point.
  const float height = lens.orthographic ? 2 * lens.orthographicSize
                                         : 2 * cameraDistance * std::tan(glm::radians(lens.fieldOfView) / 2);
  const float width = height * lens.aspect;
  // The tracked point in camera space: off centre by the screen offset, cameraDistance ahead.
  const Vec3 local{(screenX - 0.5f) * width, (screenY - 0.5f) * height, cameraDistance};
  // The camera moves opposite to the wanted offset: a screenX of 0.75 shifts it left by a quarter
  // of the width, which puts the point right of centre.
  return trackedPoint - rotation * local;
}

Vec3 FramingBody::Damp(const Vec3& current, const Vec3& desired, const Quat& rotation,
                       float deltaTime) const {
  // ln(100): after `damping` seconds 1 % of the gap is left, whatever the frame rate.
  constexpr float kResidual = 4.60517019f;
  auto factor = [&](float damping) {
    if (!(damping > 0)) return 1.0f;  // rigid, also for a NaN
    // With a damping of 1, a step of 0.5 s leaves 10 % of the gap and a second one leaves 1 %,
    // just as a single step of 1 s would. A zero step leaves the camera where it is.
    return 1.0f - std::exp(-kResidual * deltaTime / damping);
  };
  // The gap is taken into camera axes so that each damping acts on its own axis, then turned back
  // to world space.
  Vec3 gap = glm::inverse(rotation) * (desired - current);
  gap.x *= factor(xDamping);
  gap.y *= factor(yDamping);
  gap.z *= factor(zDamping);
  return current + rotation * gap;
}

// ---- PerlinNoise ------------------------------------------------------------------------------

namespace {

std::uint32_t Hash(std::uint32_t x) {
  // A 32-bit integer mix (avalanches every input bit into every output bit).
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

float Gradient(std::int64_t cell, std::uint32_t seed) {
  // Hashing the seed before mixing in the cell keeps neighbouring seeds from giving merely
  // reordered copies of one sequence.
  const std::uint32_t h = Hash(static_cast<std::uint32_t>(cell) ^ Hash(seed + 0x9e3779b9U));
  return static_cast<float>(h) / 4294967295.0f * 2 - 1;
}

// A fixed shift per sequence, so that the axes do not all pass through 0 at the same moments.
double Shift(std::uint32_t sequence) {
  return static_cast<double>(Hash(sequence) % 1000u) / 1000.0;
}

}  // namespace

float Perlin1D(double x, std::uint32_t seed) {
  const double cell = std::floor(x);
  const float f = static_cast<float>(x - cell);
  const auto i = static_cast<std::int64_t>(cell);
  const float a = Gradient(i, seed) * f;
  const float b = Gradient(i + 1, seed) * (f - 1);
  // This quintic has zero slope and curvature at 0 and 1, so neighbouring cells join without a
  // visible kink. At x = 2.5 it is 0.5, and the result is half the difference between the
  // gradients of cells 2 and 3.
  const float fade = f * f * f * (f * (f * 6 - 15) + 10);
  // Two gradients of at most 1 give at most 0.5 in between; doubled to fill [-1, 1].
  return 2 * (a + (b - a) * fade);
}

void PerlinNoise::Sample(Vec3& position, Vec3& rotation) const {
  position = Vec3(0);
  rotation = Vec3(0);
  for (std::size_t c = 0; c < channels.size(); ++c) {
    const NoiseChannel& ch = channels[c];
    // The clock already includes frequencyGain, so changing the gain alters the pace without a
    // jump in the noise.
    const double x = time_ * ch.frequency;
    // Six independent sequences per channel: one per axis of position and of rotation.
    const auto base = static_cast<std::uint32_t>(seed) * 977u + static_cast<std::uint32_t>(c) * 6u;
    for (int axis = 0; axis < 3; ++axis) {
      const auto p = base + static_cast<std::uint32_t>(axis), r = p + 3u;
      position[axis] += ch.position[axis] * Perlin1D(x + Shift(p), p);
      rotation[axis] += ch.rotation[axis] * Perlin1D(x + Shift(r), r);
    }
  }
  position *= amplitudeGain;
  rotation *= amplitudeGain;
}

}  // namespace platform
