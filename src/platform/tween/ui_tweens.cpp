/*
 * Animates a rectangle's anchored position or a graphic's colour through two small Tween
 * subclasses. Each public function picks a subclass and a mode (an axis, or alpha only) and hands
 * it to the scene's runner, which owns it. The base class calls Begin for the start value, then
 * Apply with the eased fraction. The target passed to the base is both the kill key and the
 * liveness check that guards the raw pointer.
 */
#include "platform/tween/ui_tweens.h"

#include "platform/core/scene.h"

namespace platform {

namespace {

// The pointers held below are only dereferenced after the runner has checked, in the same step,
// that their target is still alive. `axis` picks x (0), y (1) or both (-1).
class AnchoredPositionTween final : public Tween {
 public:
  AnchoredPositionTween(RectTransform& r, const Vec2& to, float duration, int axis)
      : Tween(TweenTarget::Of(&r), duration), r_(&r), to_(to), axis_(axis) {}

 protected:
  void Begin() override { from_ = r_->anchoredPosition(); }
  void Apply(float e) override {
    // Re-read on every step so that the axis left alone keeps what others wrote; an X and a Y
    // tween can therefore run together on one rectangle.
    Vec2 p = r_->anchoredPosition();
    const Vec2 v = TweenLerp(from_, to_, e);
    // Axis 0 passes only this test, axis 1 only the next, and -1 passes both.
    if (axis_ != 1) p.x = v.x;
    if (axis_ != 0) p.y = v.y;
    r_->SetAnchoredPosition(p);
  }

 private:
  RectTransform* r_;
  Vec2 from_{0, 0};
  Vec2 to_;
  int axis_;
};

class GraphicColorTween final : public Tween {
 public:
  GraphicColorTween(Graphic& g, const Color& to, float duration, bool alphaOnly)
      : Tween(TweenTarget::Of(&g), duration), g_(&g), to_(to), alphaOnly_(alphaOnly) {}

 protected:
  void Begin() override { from_ = g_->color; }
  void Apply(float e) override {
    if (alphaOnly_)
      g_->color.a = TweenLerp(from_.a, to_.a, e);
    else
      g_->color = TweenLerp(from_, to_, e);
  }

 private:
  Graphic* g_;
  Color from_{};
  Color to_;
  bool alphaOnly_;
};

TweenRunner& Runner(Component& c) {
  return c.scene().System<TweenRunner>();
}

}  // namespace

Tween& TweenAnchoredPosition(RectTransform& rect, const Vec2& to, float duration) {
  return Runner(rect).Emplace<AnchoredPositionTween>(rect, to, duration, -1);
}
Tween& TweenAnchoredPositionX(RectTransform& rect, float to, float duration) {
  return Runner(rect).Emplace<AnchoredPositionTween>(rect, Vec2(to, 0), duration, 0);
}
Tween& TweenAnchoredPositionY(RectTransform& rect, float to, float duration) {
  return Runner(rect).Emplace<AnchoredPositionTween>(rect, Vec2(0, to), duration, 1);
}
Tween& TweenColor(Graphic& graphic, const Color& to, float duration) {
  return Runner(graphic).Emplace<GraphicColorTween>(graphic, to, duration, false);
}
Tween& TweenAlpha(Graphic& graphic, float to, float duration) {
  // The black here is a placeholder: with alphaOnly set, Apply reads just the alpha.
  return Runner(graphic).Emplace<GraphicColorTween>(graphic, Color(0, 0, 0, to), duration, true);
}

}  // namespace platform
