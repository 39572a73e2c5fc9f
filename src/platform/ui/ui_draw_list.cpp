/*
 * Flattens the canvases of a scene into one back-to-front list, which ray casts read from its end.
 * Root canvases are gathered and sorted first; then each tree is walked depth first, a parent's
 * graphics before its children's, so later items lie on top. The buffer overloads do the work, and
 * the ones returning a vector wrap them.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

int ModeRank(CanvasRenderMode m) {
  switch (m) {
    case CanvasRenderMode::WorldSpace:
      return 0;
    case CanvasRenderMode::CameraSpace:
      return 1;
    case CanvasRenderMode::Overlay:
      return 2;
  }
  // Reached only by a value outside the enumeration, which is ranked as an overlay.
  return 2;
}

struct RootInfo {
  Canvas* canvas;
  bool screenMode;
  // Obtained once per root and shared by its whole tree; read only when screenMode is true.
  Mat4 worldToScreen;  // screen modes
};

void CollectTree(const SceneObject& o, const RootInfo& root, std::vector<UiDrawItem>& out) {
  if (!o.activeInHierarchy()) return;
  static const ComponentType& canvasType = ComponentRegistry::Register<Canvas>();
  const Transform* t = &o.transform();
  // A separate pass before any graphic is added, because the canvas may come after a graphic in
  // the component list.
  for (const auto& c : o.components())
    if (c->type() == &canvasType && !c->enabled()) return;  // a disabled canvas hides its tree
  if (const RectTransform* rt = RectTransform::Of(t)) {
    for (const auto& c : o.components()) {
      if (c.get() == t || c->type() == &canvasType || c->destroyed() || !c->enabled()) continue;
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g) continue;
      UiDrawItem item;
      item.graphic = g;
      item.canvas = root.canvas;
      item.color = g->drawColor();
      bool projected = true;
      const auto world = rt->GetWorldCorners();
      for (std::size_t i = 0; i < 4 && projected; ++i) {
        // Only x and y are kept, with no division by w, so this path relies on an affine matrix.
        // The other path projects each corner and drops the graphic at the first failure.
        if (root.screenMode)
          item.corners[i] = Vec2(root.worldToScreen * Vec4(world[i], 1));
        else
          projected = root.canvas->WorldToScreenPoint(world[i], item.corners[i]);
      }
      if (projected) out.push_back(item);
    }
  }
  // Also reached for an object without a RectTransform, so graphics below a plain transform are
  // still collected.
  for (const Transform* child : t->children()) CollectTree(child->sceneObject(), root, out);
}

void FindRoots(const SceneObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  static const ComponentType& canvasType = ComponentRegistry::Register<Canvas>();
  for (const auto& c : o.components())
    if (c->type() == &canvasType && !c->destroyed()) {
      // The outermost canvas of a tree is its root, enabled or not: a disabled root hides the
      // canvases nested in it.
      if (c->enabled()) out.push_back(static_cast<Canvas*>(c.get()));
      return;
    }
  for (const Transform* child : o.transform().children()) FindRoots(child->sceneObject(), out);
}

}  // namespace

std::vector<Canvas*> FindRootCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  FindRootCanvases(scene, out);
  return out;
}

void FindRootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
  out.clear();
  for (const SceneObject* r : scene.roots()) FindRoots(*r, out);
}

std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene) {
  std::vector<Canvas*> roots;
  std::vector<UiDrawItem> out;
  CollectUiDrawItems(scene, roots, out);
  return out;
}

void CollectUiDrawItems(const Scene& scene, std::vector<Canvas*>& roots, std::vector<UiDrawItem>& out) {
  FindRootCanvases(scene, roots);
  // Stable insertion sort: a handful of canvases, and std::stable_sort would take a heap
  // buffer on every pointer event.
  const auto before = [](const Canvas* a, const Canvas* b) {
    const int ra = ModeRank(a->renderMode), rb = ModeRank(b->renderMode);
    // The mode outweighs the order: an overlay with sortingOrder -5 still comes after a
    // world-space canvas with 100.
    return ra != rb ? ra < rb : a->sortingOrder < b->sortingOrder;
  };
  // The range before `it` is already sorted; upper_bound finds the place after any equals, which
  // keeps scene order among them, and rotate moves the canvas there. Overlay A (order 1), overlay
  // B (order 0), world C becomes B A C, then C B A.
  for (auto it = roots.begin(); it != roots.end(); ++it)
    std::rotate(std::upper_bound(roots.begin(), it, *it, before), it, it + 1);
  out.clear();
  for (Canvas* root : roots) {
    RootInfo info{root, false, Mat4(1.0f)};
    info.screenMode = root->WorldToScreenMatrix(info.worldToScreen);
    CollectTree(root->sceneObject(), info, out);
  }
}

Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint) {
  // The temporary list dies with this statement, but the result points to the scene's graphic, not
  // into the list.
  return RaycastTopmost(CollectUiDrawItems(scene), screenPoint);
}

Graphic* RaycastTopmost(const std::vector<UiDrawItem>& items, Vec2 screenPoint) {
  // Back to front means the last item is on top, so the first match from the end wins; graphics
  // that are no raycast target let the point through to those beneath.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && QuadContains(it->corners, screenPoint)) return it->graphic;
  return nullptr;
}

}  // namespace platform
