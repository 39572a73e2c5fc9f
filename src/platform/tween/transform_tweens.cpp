/*
 * Moves, turns, scales and shakes a transform over time by handing tweens to the scene's
 * TweenRunner, which owns and steps them. Tweens towards a goal share one template: it reads the
 * start on the first step, then writes a blend, and a small accessor struct picks the placement
 * value it touches. Turns by an amount work from a remembered start rotation, while punches add to
 * whatever the value is at each step. Callers get a Tween& to configure at once.
 */
#include "platform/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// The transform pointers held below are only dereferenced after the runner has checked, in the
// same step, that the transform is still alive.
template <class T, class Access>
class TransformTween final : public Tween {
 public:
  TransformTween(Transform& t, const T& to, float duration)
      : Tween(TweenTarget::Of(&t), duration), t_(&t), to_(to) {}

 protected:
  void Begin() override { from_ = Access::Get(*t_); }
  // Writes an absolute value, so when two tweens drive the same property the one added later wins
  // the frame. An e above 1 carries on past the goal: from 1 to 2 at e = 1.1 gives 2.1.
  void Apply(float e) override { Access::Set(*t_, TweenLerp(from_, to_, e)); }

 private:
  Transform* t_;
  T from_{};
  T to_;
};

struct LocalScale {
  static Vec3 Get(const Transform& t) { return t.localScale(); }
  static void Set(Transform& t, const Vec3& v) { t.SetLocalScale(v); }
};
struct LocalPosition {
  static Vec3 Get(const Transform& t) { return t.localPosition(); }
  static void Set(Transform& t, const Vec3& v) { t.SetLocalPosition(v); }
};
// Start and goal are both world values, so a moving parent does not carry the blend along with it.
struct Position {
  static Vec3 Get(const Transform& t) { return t.position(); }
  static void Set(Transform& t, const Vec3& v) { t.SetPosition(v); }
};
struct Rotation {
  static Quat Get(const Transform& t) { return t.rotation(); }
  static void Set(Transform& t, const Quat& q) { t.SetRotation(q); }
};
struct LocalRotation {
  static Quat Get(const Transform& t) { return t.localRotation(); }
  static void Set(Transform& t, const Quat& q) { t.SetLocalRotation(q); }
};

template <class T, class Access>
Tween& Start(Transform& t, const T& to, float duration) {
  return t.scene().System<TweenRunner>().Emplace<TransformTween<T, Access>>(t, to, duration);
}

// QuatFromEuler without the turns about axes that stay at zero (most spins use one axis).
Quat EulerTurn(const Vec3& degrees) {
  // Begins at the identity, so zero degrees on all axes give no turn. The product is Y * X * Z,
  // which turns a vector about Z first, then X, then Y; reordering the lines changes the result.
  Quat q(1, 0, 0, 0);
  if (degrees.y != 0) q = glm::angleAxis(glm::radians(degrees.y), axis::kUp);
  if (degrees.x != 0) q = q * glm::angleAxis(glm::radians(degrees.x), axis::kRight);
  if (degrees.z != 0) q = q * glm::angleAxis(glm::radians(degrees.z), axis::kForward);
  return q;
}

class RotateByTween final : public Tween {
 public:
  RotateByTween(Transform& t, const Vec3& euler, float duration)
      : Tween(TweenTarget::Of(&t), duration), t_(&t), euler_(euler) {}

 protected:
  void Begin() override { from_ = t_->localRotation(); }
  // Scaling the Euler amount (rather than slerping to an end rotation) keeps turns beyond 180
  // degrees turning the authored way.
  void Apply(float e) override { t_->SetLocalRotation(from_ * EulerTurn(euler_ * e)); }

 private:
  Transform* t_;
  Vec3 euler_;
  Quat from_{1, 0, 0, 0};
};

}  // namespace

Tween& TweenScale(Transform& transform, const Vec3& to, float duration) {
  return Start<Vec3, LocalScale>(transform, to, duration);
}
Tween& TweenLocalPosition(Transform& transform, const Vec3& to, float duration) {
  return Start<Vec3, LocalPosition>(transform, to, duration);
}
Tween& TweenPosition(Transform& transform, const Vec3& to, float duration) {
  return Start<Vec3, Position>(transform, to, duration);
}
Tween& TweenRotation(Transform& transform, const Quat& to, float duration) {
  return Start<Quat, Rotation>(transform, to, duration);
}
Tween& TweenLocalRotation(Transform& transform, const Quat& to, float duration) {
  return Start<Quat, LocalRotation>(transform, to, duration);
}
Tween& TweenRotateBy(Transform& transform, const Vec3& eulerDegrees, float duration) {
  return transform.scene().System<TweenRunner>().Emplace<RotateByTween>(transform, eulerDegrees, duration);
}

float PunchShape(float t, int vibrato, float elasticity) {
  // Exactly 0 at both ends, so a punch's last step takes back all it has added.
  if (t <= 0 || t >= 1) return 0;
  // At least one oscillation, which also keeps the division below from meeting zero.
  const int n = std::max(vibrato, 1);
  const float firstPeak = 1.0f / (4.0f * static_cast<float>(n));
  // Full strength up to the first peak, then a straight fall to 0. With vibrato 1 the peak is at t
  // = 0.25, and the opposite swing at t = 0.75 is scaled by 0.25 / 0.75, a third.
  const float envelope = t <= firstPeak ? 1.0f : (1 - t) / (1 - firstPeak);
  float s = std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(n) * t);
  if (s < 0) s *= std::clamp(elasticity, 0.0f, 1.0f);
  return s * envelope;
}

Tween& TweenPunch(Scene& scene, const Object* target, std::function<Vec3()> getter,
                  std::function<void(const Vec3&)> setter, const Vec3& punch, float duration, int vibrato,
                  float elasticity) {
  struct State {
    std::function<Vec3()> get;
    std::function<void(const Vec3&)> set;
    Vec3 applied{0};
  };
  // Shared because the begin and apply functions must see the same applied offset.
  auto s = std::make_shared<State>(State{std::move(getter), std::move(setter), Vec3(0)});
  Tween& tw = scene.System<TweenRunner>().Start(
      target ? TweenTarget::Of(target) : TweenTarget{}, duration, [s] { s->applied = Vec3(0); },
      [s, punch, vibrato, elasticity](float e) {
        const Vec3 offset = punch * PunchShape(e, vibrato, elasticity);
        // Adds only the change since this punch's previous step. Two punches at offsets 0.5 and
        // 0.2 on a value of 1 give 1.7; the first to end takes off its 0.5, the other its 0.2. A
        // kill without completion leaves the last offset in the value.
        s->set(s->get() + (offset - s->applied));
        s->applied = offset;
      });
  // The default OutQuad would bend the time and bring the first peak forward.
  tw.SetEase(Ease::Linear);
  return tw;
}

Tween& PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity) {
  Transform* tr = &transform;
  return TweenPunch(
      transform.scene(), tr, [tr] { return tr->localScale(); }, [tr](const Vec3& v) { tr->SetLocalScale(v); },
      punch, duration, vibrato, elasticity);
}

Tween& PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity) {
  Transform* tr = &transform;
  return TweenPunch(
      transform.scene(), tr, [tr] { return tr->localPosition(); },
      [tr](const Vec3& v) { tr->SetLocalPosition(v); }, punch, duration, vibrato, elasticity);
}

}  // namespace platform
