#include "platform/ui/rect_transform.h"

#include <cstring>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// Forwards every field but the local position: its x and y are derived from the anchors, so
// copies and content carry anchoredPosition instead (a copied local position would count as a
// move of the copy).
class SkipLocalPosition final : public FieldVisitor {
 public:
  explicit SkipLocalPosition(FieldVisitor& inner) : inner_(inner) {}
  void Visit(const FieldInfo& f) override {
    if (f.name && std::strcmp(f.name, "localPosition") == 0) return;
    inner_.Visit(f);
  }

 private:
  FieldVisitor& inner_;
};

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
  return a + (b - a) * t;
}

}  // namespace

void RectTransform::Reflect(FieldVisitor& v) {
  SkipLocalPosition filtered(v);
  Transform::Reflect(filtered);
  Field(v, "anchorMin", _anchorMin);
  Field(v, "anchorMax", _anchorMax);
  Field(v, "pivot", _pivot);
  Field(v, "anchoredPosition", _anchoredPosition);
  Field(v, "sizeDelta", _sizeDelta);
}

void RectTransform::SetAnchorMin(Vec2 v) {
  _anchorMin = v;
  RefreshLayout();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  _anchorMax = v;
  RefreshLayout();
}
void RectTransform::SetPivot(Vec2 v) {
  _pivot = v;
  RefreshLayout();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  _anchoredPosition = v;
  ApplyPosition();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  _sizeDelta = v;
  RefreshLayout();
}
void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                              Vec2 sizeDelta) {
  _anchorMin = anchorMin;
  _anchorMax = anchorMax;
  _pivot = pivot;
  _anchoredPosition = anchoredPosition;
  _sizeDelta = sizeDelta;
  RefreshLayout();
}
void RectTransform::SetSize(Vec2 size) {
  const Vec2 box = parentRect().size() * (_anchorMax - _anchorMin);
  SetSizeDelta(size - box);
}

RectTransform* RectTransform::Of(const Transform* t) {
  // Layout, drawing and hit tests ask this for every rectangle; the registered type is a cheaper
  // test than a cast (the class is final).
  static const ComponentType& rectType = ComponentRegistry::Register<RectTransform>();
  return t && t->type() == &rectType ? const_cast<RectTransform*>(static_cast<const RectTransform*>(t))
                                     : nullptr;
}

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = Of(parent())) return p->rect();
  return {};
}

Rect RectTransform::rect() const {
  const Vec2 size = parentRect().size() * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::ComputeLocalXY() const {
  const Rect pr = parentRect();
  const Vec2 boxMin = pr.min() + _anchorMin * pr.size();
  const Vec2 boxMax = pr.min() + _anchorMax * pr.size();
  return Lerp(boxMin, boxMax, _pivot) + _anchoredPosition;
}

void RectTransform::ApplyPosition() {
  const Vec2 xy = ComputeLocalXY();
  _appliedXY = xy;
  const Vec3 lp = localPosition();
  if (lp.x == xy.x && lp.y == xy.y) return;
  _applying = true;
  SetLocalPosition({xy.x, xy.y, lp.z});  // marks the subtree dirty; descendants re-apply
  _applying = false;
}

void RectTransform::RefreshLayout() {
  ApplyPosition();
  // A size change of this rectangle moves anchored children even when this one did not move.
  for (Transform* c : children())
    if (RectTransform* rt = Of(c)) rt->RefreshLayout();
}

void RectTransform::OnPlacementChanged() {
  if (_applying) return;
  const Vec3 lp = localPosition();
  // Someone else wrote the position: keep it, by moving the anchored position along.
  if (lp.x != _appliedXY.x || lp.y != _appliedXY.y) _anchoredPosition += Vec2(lp.x, lp.y) - _appliedXY;
  ApplyPosition();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Mat4& m = localToWorld();
  auto world = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
  return {world(r.x, r.y), world(r.x, r.y + r.height), world(r.x + r.width, r.y + r.height),
          world(r.x + r.width, r.y)};
}

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
  std::array<Vec2, 4> out{};
  const Canvas* c = canvas();
  if (!c) return out;
  const auto world = GetWorldCorners();
  for (std::size_t i = 0; i < 4; ++i)
    if (!c->WorldToScreenPoint(world[i], out[i])) return {};
  return out;
}

Rect RectTransform::screenRect() const {
  const auto c = GetScreenCorners();
  Vec2 lo = c[0], hi = c[0];
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
  return QuadContains(GetScreenCorners(), p);
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const {
  const Canvas* c = canvas();
  Vec3 world;
  if (!c || !c->ScreenPointToWorldOnPlane(screenPoint, *this, world)) return false;
  const Vec3 local = InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

Canvas* RectTransform::canvas() const {
  return sceneObject().GetComponentInParent<Canvas>();
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas() : nullptr;
}

}  // namespace platform
