#pragma once
// The interface as the renderer and the event system see it: every visible graphic of every
// active canvas, back to front (the order in graphic.h), with its quad in screen pixels.
// The event system keeps the frame's list (EventSystem::drawItems); the functions taking a
// scene build one afresh.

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
};

/// The enabled root canvases of the active objects, in scene order.
std::vector<Canvas*> FindRootCanvases(const Scene& scene);

/// Replaces `out` with the items of `roots` (root canvases in scene order), sorted into draw
/// order; `order` is scratch space. Both keep their capacity, so a steady interface allocates
/// nothing.
void BuildUiDrawItems(const std::vector<Canvas*>& roots, std::vector<Canvas*>& order,
                      std::vector<UiDrawItem>& out);

/// Valid until the scene changes; graphics under inactive objects or disabled canvases, without
/// a RectTransform, or in a world-space canvas that cannot be projected are left out.
std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene);

/// Whether an item of a kept list still draws: its graphic or canvas may have been destroyed
/// since the list was built (destruction is flushed at the end of the frame).
bool UiDrawItemLive(const UiDrawItem& item);

/// The topmost live raycast target of `items` under a screen point, or nullptr.
Graphic* RaycastTopmost(const std::vector<UiDrawItem>& items, Vec2 screenPoint);
/// The same over a list built afresh.
Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint);

}  // namespace platform
