#pragma once
// Graphic: the base of everything an interface rectangle draws (images, texts). It carries the
// colour and whether pointer events stop at it (a raycast target).
//
// Draw and hit order: root canvases by mode (world space first, then camera space, then
// overlay), then by sortingOrder, then the hierarchy depth first (a later sibling draws over an
// earlier one and over its parent). Pointer events go to the topmost raycast target under the
// pointer, whatever its alpha.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  /// Names the type in reference fields that take any graphic (a button's target).
  static constexpr const char* kTypeName = "Graphic";

  Color color = Color::White();
  bool raycastTarget = true;

  /// Multiplier set by a button for its pressed and disabled looks; not authored, so code that
  /// writes `color` (a switch's on and off tints) and the button never overwrite each other.
  Color stateTint = Color::White();
  /// Alpha multiplier of a fade over a whole screen (FadeIn); not authored either, so a fade and
  /// the code that writes `color` never overwrite each other.
  float fadeAlpha = 1;
  /// The colour to draw: `color` times `stateTint`, channel by channel, its alpha times fadeAlpha.
  Color drawColor() const {
    Color c = color * stateTint;
    c.a *= fadeAlpha;
    return c;
  }

  void Reflect(FieldVisitor& v) override;
  // Each tells the event system's kept draw list that it has to be built again.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The object's RectTransform, or nullptr when it has a plain transform (then it draws and
  /// hits nothing).
  RectTransform* rectTransform() const;
  /// The nearest canvas above; nullptr outside any canvas (then it draws and hits nothing).
  Canvas* canvas() const;
  /// Whether the screen point (pixels, bottom left) is on this graphic's rectangle.
  bool HitsScreenPoint(Vec2 screenPoint) const;
};

}  // namespace platform
