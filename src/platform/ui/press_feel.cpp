#include "platform/ui/press_feel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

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
  Field(v, "fadeOut", fadeOut);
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
  // Only a screen hidden in play leaves an afterimage, not one taken down with its scene.
  if (fadeOut && duration > 0 && !destroyed() && !scene().quitting()) LeaveAfterimage();
  Apply(1);
}

namespace {
// Whether `g` was on screen as a part of `screen` just before `screen` was hidden: enabled, and
// every object from it up to the screen active.
bool WasShown(const Graphic& g, const SceneObject& screen) {
  if (!g.enabled()) return false;
  for (const SceneObject* o = &g.sceneObject(); o && o != &screen; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}
}  // namespace

void FadeIn::LeaveAfterimage() {
  const Canvas* canvas = sceneObject().GetComponentInParent<Canvas>();
  const Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
  RectTransform* rootRect = root ? RectTransform::Of(&root->transform()) : nullptr;
  if (!rootRect || root->sceneObject().destroyed()) return;
  std::vector<Graphic*> shown;
  for (Graphic* g : sceneObject().GetComponentsInChildren<Graphic>(true))
    if (WasShown(*g, sceneObject()) && g->drawColor().a > 0) shown.push_back(g);
  if (shown.empty()) return;

  SceneObject* ghost = scene().CreateObjectWith<RectTransform>("Afterimage", &rootRect->transform());
  auto* ghostRect = static_cast<RectTransform*>(&ghost->transform());
  ghostRect->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ghost->AddComponent<Afterimage>()->duration = duration;
  const Rect area = ghostRect->rect();
  const Vec2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
  for (const Graphic* g : shown) {
    const RectTransform* rect = g->rectTransform();
    if (!rect) continue;
    // The graphic's corners in the afterimage's own space: its place, size and turn on screen.
    const std::array<Vec3, 4> world = rect->GetWorldCorners();
    Vec2 c[4];
    for (int i = 0; i < 4; ++i)
      c[i] = Vec2(ghostRect->InverseTransformPoint(world[static_cast<std::size_t>(i)]));
    const Vec2 across = c[3] - c[0], up = c[1] - c[0];
    const float width = glm::length(across), height = glm::length(up);
    if (width <= 0 || height <= 0) continue;
    SceneObject* o = scene().CreateObjectWith<RectTransform>(g->sceneObject().name, &ghost->transform());
    auto* r = static_cast<RectTransform*>(&o->transform());
    r->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, (c[0] + c[2]) * 0.5f - centre, {width, height});
    r->SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(across.y, across.x))});
    Graphic* copy = nullptr;
    if (const auto* image = dynamic_cast<const Image*>(g)) {
      auto* i = o->AddComponent<Image>();
      i->sprite = image->sprite;
      i->type = image->type;
      i->fillMethod = image->fillMethod;
      i->fillAmount = image->fillAmount;
      i->preserveAspect = image->preserveAspect;
      copy = i;
    } else if (const auto* text = dynamic_cast<const Text*>(g)) {
      auto* t = o->AddComponent<Text>();
      t->text = text->text;
      t->alignment = text->alignment;
      t->font = text->font;
      t->wrap = text->wrap;
      // Laid out in the copy's own rectangle: a scaled label keeps its look.
      const float scale = rect->rect().height > 0 ? height / rect->rect().height : 1.0f;
      t->fontSize = static_cast<std::int32_t>(std::lround(static_cast<float>(text->fontSize) * scale));
      copy = t;
    }
    if (!copy) continue;
    copy->color = g->drawColor();
    copy->raycastTarget = false;
  }
}

void Afterimage::OnUpdate() {
  elapsed_ += Time::unscaledDeltaTime();
  const float alpha = duration > 0 ? std::max(0.0f, 1 - elapsed_ / duration) : 0.0f;
  for (Graphic* g : sceneObject().GetComponentsInChildren<Graphic>()) g->fadeAlpha = alpha;
  if (alpha <= 0) scene().Destroy(&sceneObject());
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
