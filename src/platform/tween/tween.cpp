#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"

namespace platform {

// ---- TweenTarget ----------------------------------------------------------------------------

TweenTarget TweenTarget::Of(const Object* object) {
  TweenTarget t;
  t.key_ = object;
  t.ref_ = RefBase(object);
  t.kind_ = Kind::Object;
  return t;
}

TweenTarget TweenTarget::Of(const Asset& asset) {
  TweenTarget t;
  t.key_ = &asset;
  t.asset_ = asset.weak_from_this();
  // An asset outside any shared_ptr (made on the stack) cannot be watched; it counts as alive.
  t.kind_ = t.asset_.expired() ? Kind::None : Kind::Asset;
  return t;
}

bool TweenTarget::alive() const {
  switch (kind_) {
    case Kind::None:
      return true;
    case Kind::Object:
      return static_cast<bool>(ref_);
    case Kind::Asset:
      return !asset_.expired();
  }
  return false;
}

// ---- Tween ----------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease, int flashCount) {
  ease_ = ease;
  flashCount_ = flashCount;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  loopType_ = type;
  return *this;
}

Tween& Tween::LinkTo(const Object& owner) {
  link_ = RefBase(&owner);
  linked_ = true;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

void Tween::EnsureBegun() {
  if (begun_) return;
  begun_ = true;
  Begin();
}

void Tween::Kill(bool complete) {
  if (dead_) return;
  if (complete && Alive()) {
    Finish();
    return;
  }
  dead_ = true;
}

void Tween::Finish() {
  // Dead first: the callback may start, kill or complete tweens of the same target.
  dead_ = true;
  EnsureBegun();
  // The last cycle is a backward one when a yoyo ends on an even count (or, looping for ever,
  // when the current cycle is odd).
  const int last = loops_ < 0 ? cycle_ : loops_ - 1;
  const bool backwards = loopType_ == LoopType::Yoyo && last % 2 == 1;
  Apply(Eased(backwards ? 0.0f : 1.0f));
  if (onComplete_) {
    auto fn = std::move(onComplete_);
    fn();
  }
}

void Tween::Step(float dt) {
  if (!Alive()) {
    dead_ = true;
    return;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return;
    dt = -delay_;  // the time left over after the delay runs the tween
    delay_ = 0;
  }
  EnsureBegun();
  if (dead_) return;  // the begin step may have killed it
  if (!(duration_ > 0)) {
    if (loops_ < 0) {
      Apply(Eased(1.0f));  // an endless zero-length tween holds its end value
      return;
    }
    Finish();
    return;
  }
  cycleTime_ += dt;
  // The tolerance keeps a duration made of whole frames (0.5 s of 1/60 s frames) from ending a
  // frame late through rounding.
  constexpr float kTolerance = 1e-6f;
  if (cycleTime_ + kTolerance >= duration_) {
    const float passed = std::floor((cycleTime_ + kTolerance) / duration_);
    cycleTime_ = std::max(0.0f, cycleTime_ - passed * duration_);
    if (loops_ >= 0) {
      const float done = static_cast<float>(cycle_) + passed;
      if (done >= static_cast<float>(loops_)) {
        cycle_ = loops_ - 1;
        Finish();
        return;
      }
      cycle_ = static_cast<int>(done);
    } else {
      cycle_ = (cycle_ + static_cast<int>(std::fmod(passed, 2.0f))) % 2;
    }
  }
  float t = cycleTime_ / duration_;
  if (loopType_ == LoopType::Yoyo && cycle_ % 2 == 1) t = 1 - t;
  Apply(Eased(t));
}

// ---- TweenRunner ----------------------------------------------------------------------------

Tween& TweenRunner::Add(std::unique_ptr<Tween> tween) {
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

void TweenRunner::Animate(float deltaTime, float /*unscaledDeltaTime*/) {
  // Tweens started by a callback during this loop wait for the next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (!t->dead_) t->Step(deltaTime);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead_; });
}

int TweenRunner::Kill(const void* targetKey, bool complete) {
  if (!targetKey) return 0;
  int killed = 0;
  // By index and up to the count at entry: completion callbacks may start new tweens.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (t->dead_ || t->targetKey() != targetKey) continue;
    t->Kill(complete);
    ++killed;
  }
  return killed;
}

bool TweenRunner::IsTweening(const void* targetKey) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const std::unique_ptr<Tween>& t) {
    return !t->dead_ && t->targetKey() == targetKey && t->Alive();
  });
}

std::size_t TweenRunner::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                [](const std::unique_ptr<Tween>& t) { return !t->dead_; }));
}

// ---- helpers ----------------------------------------------------------------------------------

Quat TweenLerp(const Quat& a, const Quat& b, float t) {
  Quat to = b;
  if (glm::dot(a, b) < 0) to = -b;  // the shorter way round
  const float cosAngle = std::clamp(glm::dot(a, to), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  if (angle < 1e-5f) return glm::normalize(a + (to - a) * t);
  // Written out rather than glm::slerp so that t outside [0, 1] keeps to the same great circle.
  const float s = std::sin(angle);
  return glm::normalize(a * (std::sin((1 - t) * angle) / s) + to * (std::sin(t * angle) / s));
}

Tween& TweenFloat(Scene& scene, const Object* target, std::function<float()> getter,
                  std::function<void(const float&)> setter, float end, float duration) {
  return TweenTo<float>(scene, target, std::move(getter), std::move(setter), end, duration);
}

int KillTweens(Scene& scene, const void* target, bool complete) {
  if (TweenRunner* r = scene.FindSystem<TweenRunner>()) return r->Kill(target, complete);
  return 0;
}

int KillTweens(const Component& target, bool complete) {
  return KillTweens(target.scene(), static_cast<const Object*>(&target), complete);
}

int KillTweens(Scene& scene, const Asset& target, bool complete) {
  return KillTweens(scene, static_cast<const void*>(&target), complete);
}

bool IsTweening(Scene& scene, const void* target) {
  const TweenRunner* r = scene.FindSystem<TweenRunner>();
  return r && r->IsTweening(target);
}

}  // namespace platform
