/*
 * Turns pointer events into clicks and a press tint. The handlers, SetInteractable and OnDisable
 * update the interactable and pressed flags, then ApplyTint derives the graphic's tint from both.
 * Clicks, from the pointer or from code, go through Press.
 */
#include "platform/ui/button.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Button::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "interactable", interactable_);
  Field(v, "targetGraphic", targetGraphic);
  Field(v, "normalColor", normalColor);
  Field(v, "pressedColor", pressedColor);
  Field(v, "disabledColor", disabledColor);
}

void Button::OnCreate() {
  ApplyTint();
}
void Button::OnEnable() {
  ApplyTint();
}

void Button::OnDisable() {
  // A button hidden mid-press must not come back looking pressed.
  pressed_ = false;
  ApplyTint();
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable) pressed_ = false;
  ApplyTint();
}

Graphic* Button::image() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return sceneObject().GetComponent<Graphic>();
}

RectTransform* Button::rectTransform() const {
  return RectTransform::Of(&transform());
}

void Button::ApplyTint() {
  Graphic* g = image();
  if (!g) return;
  // Not interactable outranks pressed. The tint goes to stateTint rather than color, so a
  // TweenColor on the same graphic is not overwritten.
  g->stateTint = !interactable_ ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!interactable_) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
  // Unlike the press, the release is not gated by interactable_, so the pressed state is cleared
  // in either case.
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
  Press();
}

void Button::Press() {
  // Checked here rather than in the click handler, so direct callers obey the same rule.
  if (!interactable_ || !isActiveAndEnabled()) return;
  if (ButtonClicks* clicks = scene().FindSystem<ButtonClicks>()) clicks->onClick.Invoke(*this);
  onClick.Invoke();
}

}  // namespace platform
