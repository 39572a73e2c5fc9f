#include "presentation/ui_shiny.h"

#include "platform/content/content_checks.h"
#include "platform/tween/ui_tweens.h"
#include "platform/ui/rect_transform.h"

namespace game {

void UIShiny::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "startRect", startRect);
  Field(v, "posStart", posStart);
  Field(v, "pauseTime", pauseTime);
  Field(v, "isScrolled", isScrolled);
}

void UIShiny::CheckContent(platform::ContentChecks& checks) const {
  if (!platform::RectTransform::Of(&transform()))
    checks.Error("", "a UIShiny sweeps the interface rectangle of its own object, found a plain transform");
}

void UIShiny::OnCreate() {
  KVBehaviour::OnCreate();
  startRect = dynamic_cast<platform::RectTransform*>(&transform());
  if (platform::RectTransform* rect = startRect.Get()) {
    const platform::Vec2 p = rect->anchoredPosition();
    posStart = {p.x, p.y, 0};
  }
  ScrollUI();
}

void UIShiny::OnEnable() {
  // Hiding the element during its rest drops the wait that starts the next sweep (delayed
  // callbacks go with the deactivation), and a sweep that ended while hidden could not ask for
  // one: whenever the element comes back without a sweep running, the loop starts again.
  if (created() && !isScrolled) ScrollUI();
}

void UIShiny::ScrollUI() {
  if (isScrolled) return;
  platform::RectTransform* rect = startRect.Get();
  if (!rect) return;
  isScrolled = true;
  platform::KillTweens(*rect);
  rect->SetAnchoredPosition({posStart.x, posStart.y});
  platform::TweenAnchoredPositionX(*rect, END_X, SWEEP_DURATION).LinkTo(*this).OnComplete([this] {
    isScrolled = false;
    InvokeCallback(REST_DURATION, [this] { ScrollUI(); });
  });
}

}  // namespace game
