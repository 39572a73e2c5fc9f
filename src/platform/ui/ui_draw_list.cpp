#include "platform/ui/ui_draw_list.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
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
  return 2;
}

struct RootInfo {
  Canvas* canvas;
  bool screenMode;
  Mat4 worldToScreen;  // screen modes
};

void CollectTree(const SceneObject& o, const RootInfo& root, std::vector<UiDrawItem>& out) {
  if (!o.activeInHierarchy()) return;
  static const ComponentType& canvasType = ComponentRegistry::Register<Canvas>();
  const Transform* t = &o.transform();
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
      bool projected = true;
      const auto world = rt->GetWorldCorners();
      for (std::size_t i = 0; i < 4 && projected; ++i) {
        if (root.screenMode)
          item.corners[i] = Vec2(root.worldToScreen * Vec4(world[i], 1));
        else
          projected = root.canvas->WorldToScreenPoint(world[i], item.corners[i]);
      }
      if (projected) out.push_back(item);
    }
  }
  for (const Transform* child : t->children()) CollectTree(child->sceneObject(), root, out);
}

}  // namespace

std::vector<Canvas*> FindRootCanvases(const Scene& scene) {
  const EventSystem* events = scene.FindSystem<EventSystem>();
  return events ? events->rootCanvases() : std::vector<Canvas*>{};
}

void BuildUiDrawItems(const std::vector<Canvas*>& roots, std::vector<Canvas*>& order,
                      std::vector<UiDrawItem>& out) {
  order.assign(roots.begin(), roots.end());
  // `roots` is in scene order; keeping it among equals makes the sort stable without the
  // buffer a stable sort allocates.
  auto rank = [&](const Canvas* c) { return std::find(roots.begin(), roots.end(), c) - roots.begin(); };
  std::sort(order.begin(), order.end(), [&](const Canvas* a, const Canvas* b) {
    const int ra = ModeRank(a->renderMode), rb = ModeRank(b->renderMode);
    if (ra != rb) return ra < rb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return rank(a) < rank(b);
  });
  out.clear();
  for (Canvas* root : order) {
    RootInfo info{root, false, Mat4(1.0f)};
    info.screenMode = root->WorldToScreenMatrix(info.worldToScreen);
    CollectTree(root->sceneObject(), info, out);
  }
}

std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene) {
  const std::vector<Canvas*> roots = FindRootCanvases(scene);
  std::vector<Canvas*> order;
  std::vector<UiDrawItem> out;
  BuildUiDrawItems(roots, order, out);
  return out;
}

bool UiDrawItemLive(const UiDrawItem& item) {
  return !item.graphic->destroyed() && !item.canvas->destroyed();
}

Graphic* RaycastTopmost(const std::vector<UiDrawItem>& items, Vec2 screenPoint) {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && UiDrawItemLive(*it) && QuadContains(it->corners, screenPoint))
      return it->graphic;
  return nullptr;
}

Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint) {
  return RaycastTopmost(CollectUiDrawItems(scene), screenPoint);
}

}  // namespace platform
