#include "platform/ui/press_feel.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {
// Quick start, soft landing: a press and a fade both feel at once and settle gently.
float OutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
}  // namespace

// ---- PressScale -------------------------------------------------------------------------------

void PressScale::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "pressedScale", pressedScale);
  Field(v, "releaseScale", releaseScale);
  Field(v, "downTime", downTime);
  Field(v, "upTime", upTime);
}

void PressScale::OnEnable() {
  animating_ = false;
  rest_ = written_ = transform().localScale();
}

void PressScale::OnDisable() {
  // A screen hidden mid-press must come back at its size.
  if (animating_ || transform().localScale() == written_) transform().SetLocalScale(rest_);
  animating_ = false;
}

void PressScale::Start(float from, float to, float seconds) {
  from_ = from;
  to_ = to;
  seconds_ = seconds;
  elapsed_ = 0;
  animating_ = true;
  if (seconds <= 0) {
    Write(to);
    animating_ = false;
  }
}

void PressScale::Write(float share) {
  written_ = rest_ * share;
  transform().SetLocalScale(written_);
}

void PressScale::OnPointerDown(const PointerEventData&) {
  // A size that someone else set since our last write (a pop that shows or hides the button) is
  // the new rest size.
  if (!animating_ || transform().localScale() != written_) rest_ = transform().localScale();
  Start(1, pressedScale, downTime);
}

void PressScale::OnPointerUp(const PointerEventData&) {
  if (transform().localScale() != written_) {
    animating_ = false;  // another animation owns the size now
    return;
  }
  // Back past the rest size at once, so the click is judged on the whole button.
  Write(releaseScale);
  Start(releaseScale, 1, upTime);
}

void PressScale::OnUpdate() {
  if (!animating_) return;
  if (transform().localScale() != written_) {
    animating_ = false;  // a tween of the button's own took over; leave the size to it
    return;
  }
  elapsed_ += Time::unscaledDeltaTime();
  const float t = std::min(1.0f, elapsed_ / seconds_);
  Write(from_ + (to_ - from_) * OutCubic(t));
  if (t >= 1) animating_ = false;
}

// ---- FadeIn -----------------------------------------------------------------------------------

void FadeIn::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "duration", duration);
}

void FadeIn::OnEnable() {
  graphics_.clear();
  for (Graphic* g : sceneObject().GetComponentsInChildren<Graphic>()) graphics_.emplace_back(g);
  elapsed_ = 0;
  running_ = duration > 0;
  Apply(running_ ? 0.0f : 1.0f);
}

void FadeIn::OnDisable() {
  running_ = false;
  Apply(1);
}

void FadeIn::OnUpdate() {
  if (!running_) return;
  elapsed_ = std::min(duration, elapsed_ + Time::unscaledDeltaTime());
  const float t = elapsed_ / duration;
  Apply(OutCubic(t));
  if (t >= 1) running_ = false;
}

void FadeIn::Apply(float alpha) {
  for (const Ref<Graphic>& r : graphics_)
    if (Graphic* g = r.Get()) g->fadeAlpha = alpha;
}

}  // namespace platform
