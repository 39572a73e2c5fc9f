#pragma once
// The interface as the renderer and the event system see it: every visible graphic of every
// active canvas, back to front (the order in graphic.h), with its quad in screen pixels.

#include <array>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Scene;
class Canvas;
class Graphic;

struct UiDrawItem {
  Graphic* graphic = nullptr;
  /// The root canvas (render mode, camera, sorting order).
  Canvas* canvas = nullptr;
  /// Screen pixels, origin bottom left: bottom left, top left, top right, bottom right.
  std::array<Vec2, 4> corners{};
  /// The colour to draw (colour times the button state tint).
  Color color;
};

/// The enabled root canvases of the active objects, in scene order.
std::vector<Canvas*> FindRootCanvases(const Scene& scene);

/// Valid until the scene changes; graphics under inactive objects or disabled canvases, without
/// a RectTransform, or in a world-space canvas that cannot be projected are left out.
std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene);

/// The topmost raycast target under a screen point, or nullptr.
Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint);

}  // namespace platform
