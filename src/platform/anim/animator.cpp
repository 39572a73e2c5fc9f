/*
 * Moves named child parts by adding computed offsets to the pose they were authored in.
 * AnimatorSystem holds the enabled animators and calls Step on each one per frame. Step binds part
 * names to transforms when needed, lets Choose pick a motion from the parameters, advances the
 * clocks, evaluates the motion and blends from the pose held at the last switch. Parameters set by
 * other code take effect at the next Step, and Rebind drops them together with the binding.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Depth first, with a child tested before its own descendants; the root itself is not a candidate.
// If two parts share a name, the first one met in this order is used.
Transform* FindDescendant(Transform& root, std::string_view name) {
  for (Transform* c : root.children()) {
    if (c->sceneObject().name == name) return c;
    if (Transform* t = FindDescendant(*c, name)) return t;
  }
  return nullptr;
}

// Looking up an unset parameter yields the fallback and does not create an entry.
template <class Map, class T>
T Read(const Map& map, std::string_view name, T fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}

template <class Map, class T>
void Write(Map& map, std::string_view name, T value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), value);
  else
    it->second = value;
}

}  // namespace

// ---- parameters -----------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
  Write(bools_, name, value);
}
bool Animator::GetBool(std::string_view name) const {
  return Read(bools_, name, false);
}
void Animator::SetTrigger(std::string_view name) {
  Write(triggers_, name, true);
}
void Animator::ResetTrigger(std::string_view name) {
  Write(triggers_, name, false);
}
bool Animator::GetTrigger(std::string_view name) const {
  return Read(triggers_, name, false);
}
void Animator::SetInteger(std::string_view name, std::int32_t value) {
  Write(ints_, name, value);
}
std::int32_t Animator::GetInteger(std::string_view name) const {
  return Read(ints_, name, std::int32_t{0});
}
void Animator::SetFloat(std::string_view name, float value) {
  Write(floats_, name, value);
}
float Animator::GetFloat(std::string_view name) const {
  return Read(floats_, name, 0.0f);
}

// Borrowing goes one step only: the source's own list is returned even if that is empty and names
// a further source, so two animators pointing at each other cannot loop.
const std::vector<AnimMotion>& Animator::Motions() const {
  if (motions.empty())
    if (const Animator* source = motionSource.Get(); source && source != this) return source->motions;
  return motions;
}

std::string_view Animator::currentMotion() const {
  if (current_ < 0 || current_ >= static_cast<int>(Motions().size())) return {};
  return Motions()[static_cast<std::size_t>(current_)].name;
}

// ---- lifecycle ------------------------------------------------------------------------------

void Animator::OnEnable() {
  scene().System<AnimatorSystem>().Add(*this);
}
void Animator::OnDisable() {
  if (AnimatorSystem* s = scene().FindSystem<AnimatorSystem>()) s->Remove(*this);
}

void Animator::Rebind() {
  // Bind records the current local transforms as the rest pose. Without this restoration a part
  // caught in mid-swing would take that position as its new rest.
  if (bound_) {
    // Leave the parts as they were authored before looking them up again.
    for (Part& p : parts_)
      if (Transform* t = p.transform.Get()) {
        t->SetLocalPosition(p.restPosition);
        t->SetLocalRotation(p.restRotation);
      }
  }
  bools_.clear();
  triggers_.clear();
  ints_.clear();
  floats_.clear();
  bound_ = false;
  current_ = -1;
  time_ = fadeTime_ = 0;
}

void Animator::Bind() {
  bound_ = true;
  parts_.clear();
  channelParts_.assign(Motions().size(), {});
  for (std::size_t m = 0; m < Motions().size(); ++m) {
    // Parts are shared by name across motions, so a switch can blend the same part from one motion
    // to the next. channelParts_ runs parallel to the channels and holds -1 for a part that was
    // not found, which Evaluate skips.
    for (const AnimChannel& ch : Motions()[m].channels) {
      auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == ch.part; });
      int index = -1;
      if (it != parts_.end()) {
        index = static_cast<int>(it - parts_.begin());
      } else if (Transform* t = FindDescendant(transform(), ch.part)) {
        parts_.push_back({ch.part, Ref<Transform>(t), t->localPosition(), t->localRotation()});
        index = static_cast<int>(parts_.size()) - 1;
      } else {
        LogLine("Animator on '", sceneObject().name, "': motion '", Motions()[m].name, "' names part '",
                ch.part, "', which is not below the object; that channel is skipped");
      }
      channelParts_[m].push_back(index);
    }
  }
  const std::size_t n = parts_.size();
  from_.rotation.assign(n, Vec3(0));
  from_.position.assign(n, Vec3(0));
  // Zero offsets mean the rest pose, so the first motion fades in from there.
  pose_ = from_;
}

// ---- motion ---------------------------------------------------------------------------------

int Animator::Choose() {
  // Order of precedence: a held one-shot already playing, a newly set trigger, a one-shot still
  // running, then the loops.
  const int count = static_cast<int>(Motions().size());
  if (current_ >= 0 && current_ < count) {
    const AnimMotion& m = Motions()[static_cast<std::size_t>(current_)];
    // A held one-shot keeps its final pose and leaves triggers unconsumed; Rebind ends it by
    // resetting current_.
    if (!m.loop && m.hold) return current_;
  }
  for (int i = 0; i < count; ++i) {
    const AnimMotion& m = Motions()[static_cast<std::size_t>(i)];
    if (m.loop || m.when.empty()) continue;
    auto it = triggers_.find(m.when);
    if (it != triggers_.end() && it->second) {
      // Only the trigger that starts a motion is used up. If two are set, the earlier motion in
      // the list wins and the other trigger stays set for a later step.
      it->second = false;
      Switch(i);  // a restart even when the same one-shot is playing
      return i;
    }
  }
  if (current_ >= 0 && current_ < count) {
    const AnimMotion& m = Motions()[static_cast<std::size_t>(current_)];
    if (!m.loop && time_ < m.duration) return current_;
  }
  int idle = -1, selected = -1;
  for (int i = 0; i < count; ++i) {
    const AnimMotion& m = Motions()[static_cast<std::size_t>(i)];
    if (!m.loop) continue;
    if (m.when.empty()) {
      if (idle < 0) idle = i;
    } else if (GetBool(m.when)) {
      // The last loop in the list whose bool is set wins, so later entries override earlier ones,
      // whereas the idle is the first loop without a condition. With neither, the result is -1 and
      // the parts return to rest.
      selected = i;
    }
  }
  return selected >= 0 ? selected : idle;
}

void Animator::Switch(int motion) {
  from_ = pose_;  // the pose on screen, mid-fade or not
  current_ = motion;
  time_ = 0;
  fadeTime_ = 0;
}

void Animator::Evaluate(int motion, float time, Pose& out) const {
  std::fill(out.rotation.begin(), out.rotation.end(), Vec3(0));
  std::fill(out.position.begin(), out.position.end(), Vec3(0));
  if (motion < 0) return;
  const AnimMotion& m = Motions()[static_cast<std::size_t>(motion)];
  const std::vector<int>& parts = channelParts_[static_cast<std::size_t>(motion)];
  float shot = 0;
  if (!m.loop) {
    // Halfway through, p = 0.5 gives 0.75 for a held one-shot and 1 for the other kind, which is
    // back near 0 at p = 1. A duration of 0 counts as finished at once and avoids the division.
    const float p = m.duration > 0 ? std::clamp(time / m.duration, 0.0f, 1.0f) : 1.0f;
    // A held one-shot eases out to its pose (fast start, soft landing); the other goes out and
    // comes back.
    shot = m.hold ? 1 - (1 - p) * (1 - p) : std::sin(std::numbers::pi_v<float> * p);
  }
  for (std::size_t c = 0; c < m.channels.size(); ++c) {
    const int part = parts[c];
    if (part < 0) continue;
    const AnimChannel& ch = m.channels[c];
    // Phase is a fraction of a cycle: 0.25 starts the wave at its peak, and 0.5 moves a part
    // opposite to one with phase 0.
    const float wave = m.loop ? std::sin(kTwoPi * (m.frequency * time + ch.phase)) : shot;
    // Added rather than assigned, because several channels of a motion may name the same part.
    out.rotation[static_cast<std::size_t>(part)] += ch.rotation * wave;
    out.position[static_cast<std::size_t>(part)] += ch.position * wave;
  }
}

void Animator::Apply(const Pose& pose) {
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    Transform* t = parts_[i].transform.Get();
    if (!t) continue;
    // Offsets are applied to the stored rest values, not to the current transform, so nothing
    // accumulates from frame to frame.
    t->SetLocalRotation(parts_[i].restRotation * QuatFromEuler(pose.rotation[i]));
    t->SetLocalPosition(parts_[i].restPosition + pose.position[i]);
  }
}

void Animator::Step(float deltaTime) {
  if (!bound_) Bind();
  if (channelParts_.size() != Motions().size()) Bind();  // the list was changed at run time
  // A negative speed acts like 0 and freezes both the motion and its fade.
  const float dt = deltaTime * std::max(speed, 0.0f);
  const int next = Choose();
  // Choose has already switched for a trigger, so the indices match here and the clocks are not
  // reset twice.
  if (next != current_) Switch(next);
  time_ += dt;
  fadeTime_ += dt;
  // Loops keep their time within one cycle so that long runs keep their precision.
  if (current_ >= 0) {
    const AnimMotion& m = Motions()[static_cast<std::size_t>(current_)];
    // At frequency 2 a cycle lasts 0.5, so a time of 1.3 becomes 0.3. Dropping whole cycles leaves
    // the sine unchanged and causes no jump.
    if (m.loop && m.frequency > 0) time_ = std::fmod(time_, 1.0f / m.frequency);
  }
  Pose& target = scratch_;
  // Evaluate only fills the vectors it is given, so they must match the part count beforehand.
  target.rotation.resize(parts_.size());
  target.position.resize(parts_.size());
  Evaluate(current_, time_, target);
  // With no motion the target is the rest pose, reached over 0.2. For that fade, a fadeTime_ of
  // 0.05 gives a weight of 0.25; a fade of 0 cuts over at once.
  const float fade = current_ >= 0 ? Motions()[static_cast<std::size_t>(current_)].fade : 0.2f;
  const float w = fade > 0 ? std::min(fadeTime_ / fade, 1.0f) : 1.0f;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    pose_.rotation[i] = from_.rotation[i] + (target.rotation[i] - from_.rotation[i]) * w;
    pose_.position[i] = from_.position[i] + (target.position[i] - from_.position[i]) * w;
  }
  Apply(pose_);
}

// ---- AnimatorSystem ---------------------------------------------------------------------------

void AnimatorSystem::Add(Animator& animator) {
  // A second entry for the same animator would step it twice per frame and double its speed.
  for (const Ref<Animator>& a : animators_)
    if (a.Get() == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  // References whose animator no longer exists are swept out on the same pass.
  std::erase_if(animators_, [&](const Ref<Animator>& a) { return a.Get() == &animator || !a; });
}

void AnimatorSystem::Animate(float deltaTime, float /*unscaledDeltaTime*/) {
  // By index: a motion may not add animators, but the list must survive one being disabled.
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].Get(); a && a->isActiveAndEnabled()) a->Step(deltaTime);
}

}  // namespace platform
