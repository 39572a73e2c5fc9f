#pragma once
// Tweens: a value moved from where it is to where it should be over a duration, by an ease.
//
// A tween belongs to the scene's TweenRunner and names a target (an object, an asset, or
// nothing). It advances in the Animate phase of the frame (after the delayed callbacks, before
// the animators) by the frame's game time, so the time scale 0 of an open advert freezes it. A
// tween started before that phase advances in the same frame; one started during it (from a
// completion callback) first advances on the next frame. It dies with its target without
// touching it again and without its completion callback.
//
// The start value is read when the tween begins, that is on its first step after the delay.
// Configure a tween at once, through the Tween& that starts it; that reference is valid for the
// duration of the current call only (like Ref::Get). To stop tweens later, kill them by target:
//
//   PunchScale(transform(), transform().localScale() * 0.5f, 0.5f, 2, 1);
//   KillTweens(scene(), *renderer->material());
//   TweenColor(scene(), *renderer->material(), color, 0.55f).SetEase(colorEase);
//   TweenScale(piece, Vec3(0.1f), 1).OnComplete([&s = scene(), o = &piece.sceneObject()] { s.Destroy(o); });
//   TweenScale(bt, scale, 0.15f).SetEase(Ease::Linear).LinkTo(*this).OnComplete([this] { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_system.h"
#include "platform/tween/ease.h"

namespace platform {

enum class LoopType : std::int32_t {
  /// Every cycle runs from the start value to the end value again.
  Restart,
  /// Cycles alternate forwards and backwards (the backward cycle plays the same curve in reverse).
  Yoyo,
};

template <>
struct EnumNames<LoopType> {
  static constexpr EnumEntry entries[] = {{"Restart", 0}, {"Yoyo", 1}};
};

/// What a tween acts on: the key that kill-by-target matches, and how the tween tells that its
/// target is gone.
class TweenTarget {
 public:
  TweenTarget() = default;
  /// A scene object or component: gone once a Ref to it reads empty.
  static TweenTarget Of(const Object* object);
  /// An asset (a material) kept in a shared_ptr, as assets are: gone once nothing holds it.
  static TweenTarget Of(const Asset& asset);

  const void* key() const { return key_; }
  bool alive() const;

 private:
  const void* key_ = nullptr;
  RefBase ref_;
  std::weak_ptr<const void> asset_;
  enum class Kind : std::uint8_t { None, Object, Asset } kind_ = Kind::None;
};

/// One running tween. Subclasses say how it reads its start (Begin) and writes a value (Apply);
/// the base does the timing, ease, loops, delay, completion and the target check.
class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  Tween& SetEase(Ease ease, int flashCount = 1);
  /// `loops` cycles in all (1 plays once); -1 runs for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds of game time before the tween begins (and reads its start value).
  Tween& SetDelay(float seconds);
  /// Runs once, after the end value has been applied; also when killed with completion.
  Tween& OnComplete(std::function<void()> fn);
  /// The tween also dies, silently, once `owner` is gone: for a callback that uses a component
  /// other than the target (a menu popping its button captures the menu).
  Tween& LinkTo(const Object& owner);

  /// Stops the tween where it is, or with `complete` jumps to the end value (the end of the last
  /// cycle; of the current cycle when it loops for ever) and runs the completion callback. A
  /// tween whose target is gone just stops.
  void Kill(bool complete = false);

  bool alive() const { return !dead_; }
  const void* targetKey() const { return target_.key(); }
  float duration() const { return duration_; }
  Ease ease() const { return ease_; }
  int loops() const { return loops_; }

 protected:
  Tween(TweenTarget target, float duration) : target_(std::move(target)), duration_(duration) {}
  /// Reads the start value; runs once, on the first step after the delay.
  virtual void Begin() {}
  /// Writes the value at `eased` (0 the start value, 1 the end value; beyond for Back eases).
  virtual void Apply(float eased) = 0;

 private:
  friend class TweenRunner;
  void Step(float dt);
  void Finish();
  void EnsureBegun();
  float Eased(float t) const { return EaseValue(ease_, t, flashCount_); }
  bool Alive() const { return target_.alive() && (!linked_ || static_cast<bool>(link_)); }

  TweenTarget target_;
  RefBase link_;
  bool linked_ = false;
  float duration_;
  std::function<void()> onComplete_;
  Ease ease_ = kDefaultEase;
  int flashCount_ = 1;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0;
  float cycleTime_ = 0;
  // Cycles finished; for endless loops only its parity is kept.
  int cycle_ = 0;
  bool begun_ = false;
  bool dead_ = false;
};

/// A tween made of two functions, for values the typed helpers do not cover.
class FunctionTween final : public Tween {
 public:
  FunctionTween(TweenTarget target, float duration, std::function<void()> begin,
                std::function<void(float eased)> apply)
      : Tween(std::move(target), duration), begin_(std::move(begin)), apply_(std::move(apply)) {}

 protected:
  void Begin() override {
    if (begin_) begin_();
  }
  void Apply(float eased) override { apply_(eased); }

 private:
  std::function<void()> begin_;
  std::function<void(float)> apply_;
};

/// The scene system that owns and steps every tween of a scene.
class TweenRunner final : public SceneSystem {
 public:
  explicit TweenRunner(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::kTweens; }
  void Animate(float deltaTime, float unscaledDeltaTime) override;

  /// Takes over a new tween; it first steps in this frame's Animate phase (or the next one's
  /// when started during it).
  Tween& Add(std::unique_ptr<Tween> tween);
  template <class T, class... Args>
  Tween& Emplace(Args&&... args) {
    return Add(std::make_unique<T>(std::forward<Args>(args)...));
  }
  Tween& Start(TweenTarget target, float duration, std::function<void()> begin,
               std::function<void(float eased)> apply) {
    return Emplace<FunctionTween>(std::move(target), duration, std::move(begin), std::move(apply));
  }

  /// Kills every live tween of the target (see Tween::Kill); returns how many.
  int Kill(const void* targetKey, bool complete = false);
  bool IsTweening(const void* targetKey) const;
  /// Live tweens.
  std::size_t count() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

// ---- interpolation of the value types ----
inline float TweenLerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline Vec2 TweenLerp(const Vec2& a, const Vec2& b, float t) {
  return a + (b - a) * t;
}
inline Vec3 TweenLerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}
inline Vec4 TweenLerp(const Vec4& a, const Vec4& b, float t) {
  return a + (b - a) * t;
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
  return Color::Lerp(a, b, t);
}
/// Shortest arc; an overshooting ease (Back) extrapolates along the same arc.
Quat TweenLerp(const Quat& a, const Quat& b, float t);

/// The generic tween: reads the start through `getter` when it begins, writes every step
/// through `setter`, towards `end`. With a `target` it dies with it; with nullptr it lives
/// until it ends or is killed through its own key (none: only by finishing).
template <class T>
Tween& TweenTo(Scene& scene, const Object* target, std::function<T()> getter,
               std::function<void(const T&)> setter, const T& end, float duration) {
  struct State {
    std::function<T()> get;
    std::function<void(const T&)> set;
    T from{}, to{};
  };
  auto s = std::make_shared<State>(State{std::move(getter), std::move(setter), T{}, end});
  return scene.System<TweenRunner>().Start(
      target ? TweenTarget::Of(target) : TweenTarget{}, duration, [s] { s->from = s->get(); },
      [s](float e) { s->set(TweenLerp(s->from, s->to, e)); });
}

/// A plain float through a setter (for example a volume, a fill amount, a blend weight).
Tween& TweenFloat(Scene& scene, const Object* target, std::function<float()> getter,
                  std::function<void(const float&)> setter, float end, float duration);

/// Kills every tween of `target`; with `complete` each jumps to its end and runs its callback.
int KillTweens(Scene& scene, const void* target, bool complete = false);
/// The same for a component or scene object, through its own scene.
int KillTweens(const Component& target, bool complete = false);
/// The same for an asset (a renderer's material).
int KillTweens(Scene& scene, const Asset& target, bool complete = false);
bool IsTweening(Scene& scene, const void* target);

}  // namespace platform
