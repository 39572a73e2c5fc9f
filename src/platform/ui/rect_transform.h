#pragma once
// RectTransform: the transform of an interface object, placed by anchors inside its parent's
// rectangle rather than by a free local position.
//
// Layout, in the canvas units of the parent (before the canvas scale factor):
//  - the anchors are fractions of the parent's rectangle: the anchor box runs from
//    parent.min + anchorMin * parent.size to parent.min + anchorMax * parent.size;
//  - size = anchor box size + sizeDelta (equal anchors: size is sizeDelta);
//  - the pivot (a fraction of the own rectangle, (0.5, 0.5) the centre) sits at the anchor
//    reference point lerp(anchorMin, anchorMax, pivot) of the anchor box plus anchoredPosition;
//  - rect() is the own rectangle in local space, pivot at the origin.
// The local position's x and y are derived from the above and rewritten whenever an input
// changes; a write to the local or world position (SetLocalPosition, SetPosition, Translate,
// SetParent keeping the world placement) moves anchoredPosition by the same amount, so both
// stay consistent. The local z is kept as written. Rotation and scale behave as on any transform.
// A RectTransform whose parent is not one lays out against a zero rectangle at the parent's
// origin: its size is sizeDelta and its pivot sits at anchoredPosition.
//
// Layout follows changes, not frames: rect() is kept until an input of it changes (its own
// anchors, pivot or size, its parent, the parent's rectangle), and a change lays out again only
// the children whose rectangles it moves or resizes. Fields written whole through Reflect
// (content loading, copies) are laid out by the canvas's next refresh, or at once by
// RefreshLayout.

#include <array>

#include "platform/core/transform.h"
#include "platform/ui/rect.h"

namespace platform {

class Canvas;

class RectTransform final : public Transform {
 public:
  static constexpr const char* kTypeName = "RectTransform";

  void Reflect(FieldVisitor& v) override;

  /// `t` as a RectTransform, or nullptr when it is a plain transform (cheaper than a cast).
  static RectTransform* Of(const Transform* t);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);
  /// Sets all five layout values with one relayout.
  void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  /// Sets the size along the anchors: sizeDelta becomes size minus the anchor box's size.
  void SetSize(Vec2 size);

  /// The own rectangle in local canvas units, the pivot at the origin.
  Rect rect() const;
  /// The parent's rectangle in the parent's local units (zero when the parent is no RectTransform).
  Rect parentRect() const;

  /// Corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> GetWorldCorners() const;
  /// Corners in screen pixels (origin bottom left), in the same order; all at the origin when the
  /// object is in no canvas or in a world-space canvas without a camera.
  std::array<Vec2, 4> GetScreenCorners() const;
  /// Axis-aligned bounds of the screen corners, in pixels.
  Rect screenRect() const;
  /// Whether the screen point lies inside the (possibly rotated) screen quad of the rectangle.
  bool ContainsScreenPoint(Vec2 screenPoint) const;
  /// Converts a screen point to a point in this rectangle's local space (pivot at the origin).
  /// False when there is no canvas to convert through or the point is not on the canvas plane.
  bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2& localPoint) const;

  /// The nearest canvas on this object or an ancestor, and the outermost one.
  Canvas* canvas() const;
  Canvas* rootCanvas() const;

  /// Recomputes the derived local position of this rectangle and of every descendant.
  void RefreshLayout();
  /// Lays out the rectangles of this subtree whose fields were written through Reflect since
  /// the last layout; nothing when there are none.
  void LayOutChanged();

 protected:
  void OnPlacementChanged() override;

 private:
  Vec2 ComputeLocalXY() const;
  void ApplyPosition();
  /// After a change of this rectangle's anchors, pivot or size.
  void Relayout();
  /// Derives every child's position again; goes deeper only under children whose rectangle
  /// changed.
  void LayOutChildren();
  /// This cached rectangle and every descendant's.
  void MarkRectStale() const;
  void MarkLayoutPending();
  void FlagAncestorsPending();
  void RefreshSubtree();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
  Vec2 appliedXY_{0, 0};  // the local x, y this transform last wrote itself
  bool applying_ = false;
  // A stale rectangle's descendants are stale too: marking stops where it finds one.
  mutable Rect rect_;
  mutable bool rectStale_ = true;
  const Transform* layoutParent_ = nullptr;  // the parent that rect_ was computed under
  bool layoutPending_ = false;               // fields written through Reflect, not laid out
  bool childLayoutPending_ = false;          // a descendant has layoutPending_
};

}  // namespace platform
