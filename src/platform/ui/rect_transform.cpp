/*
 * Derives a rectangle's size and local position from its parent's rectangle, its anchors, pivot,
 * anchored position and size delta. A setter that changes the shape lays out at once through
 * Relayout, going down only as far as rectangles change; fields written by a visitor just raise
 * pending flags, which LayOutChanged follows down from above. rect() is a cache filled on demand.
 * appliedXY_ keeps the last derived x and y, so OnPlacementChanged can tell a position written by
 * other code from the layout's own.
 */
#include "platform/ui/rect_transform.h"

#include <cstring>

#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_changes.h"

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

// Works per axis and does not clamp, so a pivot outside 0 to 1 lands outside the anchor box.
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
  return a + (b - a) * t;
}

}  // namespace

void RectTransform::Reflect(FieldVisitor& v) {
  SkipLocalPosition filtered(v);
  Transform::Reflect(filtered);
  Field(v, "anchorMin", anchorMin_);
  Field(v, "anchorMax", anchorMax_);
  Field(v, "pivot", pivot_);
  Field(v, "anchoredPosition", anchoredPosition_);
  Field(v, "sizeDelta", sizeDelta_);
  // The visitor may have written the fields; no setter saw it.
  MarkLayoutPending();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  Relayout();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  Relayout();
}
void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  Relayout();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  ApplyPosition();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  Relayout();
}
void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                              Vec2 sizeDelta) {
  // A change of anchored position alone leaves every rectangle as it is, so the children need no
  // layout of their own.
  const bool shape =
      anchorMin != anchorMin_ || anchorMax != anchorMax_ || pivot != pivot_ || sizeDelta != sizeDelta_;
  if (!shape && anchoredPosition == anchoredPosition_) return;  // a canvas sets its root every frame
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
  if (shape)
    Relayout();
  else
    ApplyPosition();
}
// With a parent 200 wide and anchors at 0.25 and 0.75 the anchor box is 100 wide, so a size of 150
// stores a size delta of 50. The size is not pinned: it still follows later changes of the parent.
void RectTransform::SetSize(Vec2 size) {
  const Vec2 box = parentRect().size() * (anchorMax_ - anchorMin_);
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

// In local space the origin is the pivot: a width of 100 with pivot 0.25 gives x = -25.
Rect RectTransform::rect() const {
  if (rectStale_) {
    const Vec2 size = parentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectStale_ = false;
  }
  return rect_;
}

// Stopping at a stale rectangle relies on those below it being stale too, which holds because
// computing a child's rectangle first computes its parent's.
void RectTransform::MarkRectStale() const {
  if (rectStale_) return;
  rectStale_ = true;
  for (Transform* c : children())
    if (const RectTransform* rt = Of(c)) rt->MarkRectStale();
}

// An ancestor already flagged has flagged those above it, so the climb can end there. It also ends
// at a parent with a plain transform.
void RectTransform::FlagAncestorsPending() {
  for (RectTransform* p = Of(parent()); p && !p->childLayoutPending_; p = Of(p->parent()))
    p->childLayoutPending_ = true;
}

void RectTransform::MarkLayoutPending() {
  MarkRectStale();
  layoutPending_ = true;
  FlagAncestorsPending();
}

// For a parent spanning -100 to 100, anchors 0 and 1 with pivot 0.5 give 0, plus the anchored
// position. With both anchors at 0 the box is a single point at -100 and the pivot has no effect
// here.
Vec2 RectTransform::ComputeLocalXY() const {
  const Rect pr = parentRect();
  const Vec2 boxMin = pr.min() + anchorMin_ * pr.size();
  const Vec2 boxMax = pr.min() + anchorMax_ * pr.size();
  return Lerp(boxMin, boxMax, pivot_) + anchoredPosition_;
}

void RectTransform::ApplyPosition() {
  const Vec2 xy = ComputeLocalXY();
  // Recorded even when the position is already right, and before it is written, since
  // OnPlacementChanged measures outside moves from this value.
  appliedXY_ = xy;
  const Vec3 lp = localPosition();
  if (lp.x == xy.x && lp.y == xy.y) return;
  applying_ = true;
  SetLocalPosition({xy.x, xy.y, lp.z});  // marks the subtree dirty; descendants re-apply
  applying_ = false;
}

void RectTransform::Relayout() {
  InterfaceChanges::Note();
  // Only this rectangle is marked: LayOutChildren compares each child's before and after.
  rectStale_ = true;
  ApplyPosition();
  LayOutChildren();
}

void RectTransform::LayOutChildren() {
  for (Transform* c : children()) {
    RectTransform* rt = Of(c);
    if (!rt) continue;
    // A stale rect_ is no basis for comparison, so such a child counts as changed. A child with
    // equal anchors keeps its rectangle when the parent grows: it is moved, but its own children
    // are not visited.
    const bool known = !rt->rectStale_;
    const Rect before = rt->rect_;
    rt->rectStale_ = true;
    const bool changed = !known || rt->rect() != before;
    rt->ApplyPosition();  // the parent's rectangle moved or resized
    if (changed) rt->LayOutChildren();
  }
}

// Parents go before children, because each position is computed from the parent's rectangle. The
// whole subtree is redone, so pending flags further down are cleared as well.
void RectTransform::RefreshSubtree() {
  layoutPending_ = childLayoutPending_ = false;
  rectStale_ = true;
  ApplyPosition();
  for (Transform* c : children())
    if (RectTransform* rt = Of(c)) rt->RefreshSubtree();
}

void RectTransform::RefreshLayout() {
  InterfaceChanges::Note();
  RefreshSubtree();
}

void RectTransform::LayOutChanged() {
  if (layoutPending_) {
    RefreshLayout();
    return;
  }
  // No flag means nothing is pending below, so an unchanged branch costs one test.
  if (!childLayoutPending_) return;
  childLayoutPending_ = false;
  for (Transform* c : children())
    if (RectTransform* rt = Of(c)) rt->LayOutChanged();
}

void RectTransform::OnPlacementChanged() {
  InterfaceChanges::Note();
  if (parent() != layoutParent_) {
    layoutParent_ = parent();
    MarkRectStale();  // descendants' positions follow as this transform's MarkDirty reaches them
    // The new ancestors have not heard of layout still pending in this subtree; without their
    // flags LayOutChanged would stop before reaching it.
    if (layoutPending_ || childLayoutPending_) FlagAncestorsPending();
  }
  // ApplyPosition's own write must not be taken for an outside move.
  if (applying_) return;
  const Vec3 lp = localPosition();
  // Someone else wrote the position: keep it, by moving the anchored position along.
  if (lp.x != appliedXY_.x || lp.y != appliedXY_.y) anchoredPosition_ += Vec2(lp.x, lp.y) - appliedXY_;
  // If x was derived as 10 and other code wrote 25, the anchored position has just grown by 15,
  // and deriving again under the same parent gives 25. Under a new parent it gives the place that
  // the anchors ask for there.
  ApplyPosition();
}

// The order is bottom left, top left, top right, bottom right. FadeIn's afterimage takes width and
// rotation from corners 0 and 3, so it depends on this order.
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
  // One corner that cannot be projected discards them all. The four zero corners have no area, so
  // ContainsScreenPoint answers false and screenRect is empty.
  for (std::size_t i = 0; i < 4; ++i)
    if (!c->WorldToScreenPoint(world[i], out[i])) return {};
  return out;
}

Rect RectTransform::screenRect() const {
  const auto c = GetScreenCorners();
  Vec2 lo = c[0], hi = c[0];
  // Takes the bounds of all four corners, so a rotated rectangle gets a box larger than itself.
  for (const Vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::FromMinMax(lo, hi);
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
  return QuadContains(GetScreenCorners(), p);
}

// On false, localPoint is left untouched.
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
