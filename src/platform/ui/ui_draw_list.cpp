#include "platform/ui/ui_draw_list.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

int ModeRank(CanvasRenderMode m) {
  switch (m) {
    case CanvasRenderMode::WorldSpace: return 0;
    case CanvasRenderMode::CameraSpace: return 1;
    case CanvasRenderMode::Overlay: return 2;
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
  if (const Canvas* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
  std::vector<Graphic*> graphics;
  o.GetComponents(graphics);
  for (Graphic* g : graphics) {
    if (!g->enabled()) continue;
    const RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    UiDrawItem item;
    item.graphic = g;
    item.canvas = root.canvas;
    item.color = g->drawColor();
    bool projected = true;
    const auto world = rt->GetWorldCorners();
    for (std::size_t i = 0; i < 4 && projected; ++i) {
      if (root.screenMode) item.corners[i] = Vec2(root.worldToScreen * Vec4(world[i], 1));
      else projected = root.canvas->WorldToScreenPoint(world[i], item.corners[i]);
    }
    if (projected) out.push_back(item);
  }
  for (const Transform* child : o.transform().children()) CollectTree(child->sceneObject(), root, out);
}

}  // namespace

std::vector<UiDrawItem> CollectUiDrawItems(const Scene& scene) {
  std::vector<Canvas*> roots;
  for (Canvas* c : scene.FindComponents<Canvas>())
    if (c->isRootCanvas() && c->enabled()) roots.push_back(c);
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    const int ra = ModeRank(a->renderMode), rb = ModeRank(b->renderMode);
    return ra != rb ? ra < rb : a->sortingOrder < b->sortingOrder;
  });
  std::vector<UiDrawItem> out;
  for (Canvas* root : roots) {
    RootInfo info{root, false, Mat4(1.0f)};
    info.screenMode = root->WorldToScreenMatrix(info.worldToScreen);
    CollectTree(root->sceneObject(), info, out);
  }
  return out;
}

Graphic* RaycastTopmost(const Scene& scene, Vec2 screenPoint) {
  const std::vector<UiDrawItem> items = CollectUiDrawItems(scene);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && QuadContains(it->corners, screenPoint)) return it->graphic;
  return nullptr;
}

}  // namespace platform
