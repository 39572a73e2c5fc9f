#include "platform/ui/button.h"

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Button::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "interactable", _interactable);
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
  _pressed = false;
  ApplyTint();
}

void Button::SetInteractable(bool interactable) {
  _interactable = interactable;
  if (!interactable) _pressed = false;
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
  g->stateTint = !_interactable ? disabledColor : (_pressed ? pressedColor : normalColor);
}

void Button::OnPointerDown(const PointerEventData&) {
  if (!_interactable) return;
  _pressed = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) {
  _pressed = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) {
  Press();
}

void Button::Press() {
  if (!_interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
}

}  // namespace platform
