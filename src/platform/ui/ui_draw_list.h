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
/// The same into `out` (cleared first), so that a caller once a frame can keep its buffer.
void FindRootCanvases(const Scene& scene, std::vector<Canvas*>& out);

/// Valid until the scene changes; graphics under inactive objects or disabled canvases, without
/// a RectTransform, or in a world-space canvas that cannot be projected are left out.
std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene);
/// The same into `out` (cleared first), with `roots` as the buffer for the root canvases.
void CollectUiDrawItems(const Scene& scene, std::vector<Canvas*>& roots, std::vector<UiDrawItem>& out);

/// The topmost raycast target under a screen point, or nullptr.
Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint);
/// The topmost raycast target of `items` (as CollectUiDrawItems orders them) under the point.
Graphic* RaycastTopmost(const std::vector<UiDrawItem>& items, Vec2 screenPoint);

}  // namespace platform
