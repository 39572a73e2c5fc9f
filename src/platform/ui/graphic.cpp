/*
 * Hands the fields of graphics, images and texts to a visitor, the base class's fields first, and
 * ties a graphic to its rectangle and canvas for hit tests. Enabling, disabling or destroying a
 * graphic notes an interface change; a plain write to a field such as color notes nothing here.
 */
#include "platform/ui/graphic.h"

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_changes.h"

namespace platform {

void Graphic::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "color", color);
  Field(v, "raycastTarget", raycastTarget);
}

void Graphic::OnEnable() {
  InterfaceChanges::Note();
}
void Graphic::OnDisable() {
  InterfaceChanges::Note();
}
void Graphic::OnDestroy() {
  InterfaceChanges::Note();
}

RectTransform* Graphic::rectTransform() const {
  return RectTransform::Of(&transform());
}

Canvas* Graphic::canvas() const {
  return sceneObject().GetComponentInParent<Canvas>();
}

// Looks at neither raycastTarget nor alpha.
bool Graphic::HitsScreenPoint(Vec2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  return rt && canvas() && rt->ContainsScreenPoint(screenPoint);
}

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  Field(v, "sprite", sprite);
  // Not "type": a component's "type" in the content names the component itself.
  Field(v, "imageType", type);
  Field(v, "fillMethod", fillMethod);
  Field(v, "fillAmount", fillAmount);
  Field(v, "preserveAspect", preserveAspect);
}

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  Field(v, "text", text);
  Field(v, "fontSize", fontSize);
  Field(v, "alignment", alignment);
  Field(v, "font", font);
  Field(v, "wrap", wrap);
}

// Reads the value as a cell of a 3 by 3 grid, row by row from the top left: 5 is column 2, row 1,
// giving (1, 0.5). Adding 3 before the second remainder keeps a negative value in the grid.
Vec2 AlignmentFraction(TextAlignment a) {
  const int i = static_cast<int>(a);
  const int col = ((i % 3) + 3) % 3, row = ((i / 3) % 3 + 3) % 3;
  return {0.5f * static_cast<float>(col), 1.0f - 0.5f * static_cast<float>(row)};
}

}  // namespace platform
