#pragma once
// Tweens of a transform's placement. Each dies with its transform; kill them with
// KillTweens(transform). Durations are seconds of game time.

#include "platform/core/math.h"
#include "platform/core/transform.h"
#include "platform/tween/tween.h"

namespace platform {

Tween& TweenScale(Transform& transform, const Vec3& to, float duration);
Tween& TweenLocalPosition(Transform& transform, const Vec3& to, float duration);
/// World position.
Tween& TweenPosition(Transform& transform, const Vec3& to, float duration);
/// World rotation, the shorter way round.
Tween& TweenRotation(Transform& transform, const Quat& to, float duration);
Tween& TweenLocalRotation(Transform& transform, const Quat& to, float duration);
/// Adds `eulerDegrees` (applied Z, X, Y) about the transform's own axes, as a turn that may
/// exceed half a circle: (0, 720, 0) spins twice. A restart loop begins again from the rotation
/// the tween began with.
Tween& TweenRotateBy(Transform& transform, const Vec3& eulerDegrees, float duration);

/// Fraction of the punch vector at progress t: 1 at the first peak (t = 1/(4·vibrato)), then
/// `vibrato` oscillations in all, decaying linearly to 0 at t = 1. Swings to the other side of
/// the start are scaled by `elasticity` (0: never past the start; 1: as far the other way).
float PunchShape(float t, int vibrato, float elasticity);

/// A punch through a getter and setter: overshoots the start by `punch`, oscillates back and
/// ends exactly on the value it began from. It adds its change to whatever the value is at each
/// step, so punches that overlap (or another writer) add up and all return to the common start.
Tween& TweenPunch(Scene& scene, const Object* target, std::function<Vec3()> getter,
                  std::function<void(const Vec3&)> setter, const Vec3& punch, float duration, int vibrato,
                  float elasticity);
/// Punch of the local scale. Runs on Linear time (its shape is its own curve).
Tween& PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                  float elasticity = 1.0f);
Tween& PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);

}  // namespace platform
