#pragma once
// Animator: named parameters (bools, triggers, ints, floats) and the procedural motion of a
// model that they select. The model's moving parts (legs, tail, head, wings) are found by name
// below the animator's object; every motion, with its parts, amplitudes and frequencies, is
// content, not code: the `motions` list, or, when that is empty, the list of `motionSource`
// (an animator on a template that models with the same part names share, "@Animation/Walker").
// The shipped templates Animation/Walker, Flyer and Swimmer move parts named Body, Head, Tail,
// LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight, WingLeft and WingRight, with the
// motions Idle, Walk / Fly / Swim ("Moving"), Run / FlyFast / SwimFast ("RunFast"), Die (held)
// and Attack (a head-butt).
//
// Choosing the motion, at every step:
//  1. a held one-shot that has started (a fall) stays for good;
//  2. a one-shot motion whose trigger is set starts (the trigger is consumed); the first such
//     motion in the list wins, and it may interrupt another one-shot;
//  3. a one-shot that has not finished keeps playing;
//  4. otherwise the last looping motion whose bool is true, else the first looping motion with
//     no parameter (the idle), else the rest pose.
// A trigger that no motion uses stays set until ResetTrigger. Motions cross-fade over the new
// motion's `fade` seconds. Animators step in the Animate phase after the tweens, in game time
// times `speed`, so speed scales the pace of every cycle and one-shot.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_system.h"

namespace platform {

/// How one part moves in a motion. The offset at a moment is the peak values times the motion's
/// wave: sin(2π(cycles + phase)) for a loop; for a one-shot sin(π·progress) (out and back) or an
/// eased rise to 1 that is held.
struct AnimChannel {
  /// Name of a descendant of the animator's object ("LegFrontLeft", "Tail"); the first match,
  /// depth first.
  std::string part;
  /// Peak turn in degrees about the part's own axes (applied Z, X, Y).
  Vec3 rotation{0, 0, 0};
  /// Peak offset of the part's local position.
  Vec3 position{0, 0, 0};
  /// Fraction of a cycle this part runs ahead of the motion (0.5 for the opposite leg).
  float phase = 0;

  void Reflect(FieldVisitor& v) {
    Field(v, "part", part);
    Field(v, "rotation", rotation);
    Field(v, "position", position);
    Field(v, "phase", phase);
  }
};

struct AnimMotion {
  /// For diagnostics and tests ("Idle", "Walk", "Run", "Die", "Attack").
  std::string name;
  /// The bool that selects a looping motion, or the trigger that starts a one-shot; empty for
  /// the resting loop.
  std::string when;
  bool loop = true;
  /// Cycles per second at speed 1 (loops).
  float frequency = 1;
  /// Seconds at speed 1 (one-shots).
  float duration = 0.5f;
  /// One-shot only: keep the last pose for good (a fall) rather than return and hand back.
  bool hold = false;
  /// Seconds of cross-fade from the previous pose into this motion.
  float fade = 0.2f;
  std::vector<AnimChannel> channels;

  void Reflect(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "when", when);
    Field(v, "loop", loop);
    Field(v, "frequency", frequency);
    Field(v, "duration", duration);
    Field(v, "hold", hold);
    Field(v, "fade", fade);
    Field(v, "channels", channels);
  }
};

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";

  /// Playback speed: 1 authored pace, 0 frozen; negative counts as 0.
  float speed = 1;
  std::vector<AnimMotion> motions;
  /// Whose motions to play while `motions` is empty.
  Ref<Animator> motionSource;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "speed", speed);
    Field(v, "motions", motions);
    Field(v, "motionSource", motionSource);
  }
  void OnEnable() override;
  void OnDisable() override;

  // ---- parameters, by name; reading an unset one gives false / 0 ----
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Sets a trigger: it stays set until a motion consumes it or ResetTrigger clears it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  void SetInteger(std::string_view name, std::int32_t value);
  std::int32_t GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  /// The motions played: `motions`, or those of `motionSource` while `motions` is empty.
  const std::vector<AnimMotion>& Motions() const;
  /// Name of the motion playing ("" at the rest pose).
  std::string_view currentMotion() const;
  /// Back to the rest pose with every parameter cleared; parts are looked up again.
  void Rebind();

  /// One step of `deltaTime` game seconds (called by the AnimatorSystem).
  void Step(float deltaTime);

 private:
  struct Part {
    std::string name;
    Ref<Transform> transform;
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{1, 0, 0, 0};
  };
  struct Pose {
    std::vector<Vec3> rotation, position;  // by part index
  };

  void Bind();
  int Choose();
  void Switch(int motion);
  void Evaluate(int motion, float time, Pose& out) const;
  void Apply(const Pose& pose);

  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <class T>
  using Params = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;
  Params<bool> bools_;
  Params<bool> triggers_;
  Params<std::int32_t> ints_;
  Params<float> floats_;

  bool bound_ = false;
  std::vector<Part> parts_;
  std::vector<std::vector<int>> channelParts_;  // [motion][channel] -> part index, -1 missing
  int current_ = -1;
  float time_ = 0;      // seconds into the current motion, at playback speed
  float fadeTime_ = 0;  // seconds into the cross-fade
  Pose from_, pose_;
  Pose scratch_;  // the target pose of a step, kept to spare an allocation a frame
};

/// Steps every enabled animator in the Animate phase, after the tweens.
class AnimatorSystem final : public SceneSystem {
 public:
  explicit AnimatorSystem(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::kAnimators; }
  void Animate(float deltaTime, float unscaledDeltaTime) override;

  void Add(Animator& animator);
  void Remove(Animator& animator);

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace platform
