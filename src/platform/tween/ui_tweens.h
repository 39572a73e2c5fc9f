#pragma once
// Tweens of interface elements: a rectangle's anchored position (layout units of its canvas)
// and the colour or alpha of an image or a text (any Graphic). Each dies with its rectangle or
// graphic; KillTweens(rect) and KillTweens(text) stop them separately.

#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

Tween& TweenAnchoredPosition(RectTransform& rect, const Vec2& to, float duration);
/// The x of the anchored position only; y stays as whatever sets it.
Tween& TweenAnchoredPositionX(RectTransform& rect, float to, float duration);
/// The y of the anchored position only.
Tween& TweenAnchoredPositionY(RectTransform& rect, float to, float duration);
/// The colour of an Image or a Text.
Tween& TweenColor(Graphic& graphic, const Color& to, float duration);
/// The alpha of an Image's or a Text's colour only (a fade).
Tween& TweenAlpha(Graphic& graphic, float to, float duration);

}  // namespace platform
