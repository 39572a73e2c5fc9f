#pragma once
// Builders for interface tests: a root canvas and rectangles under it.

#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

namespace ui_test {

inline platform::Canvas* MakeCanvas(platform::Scene& scene, const char* name = "Canvas",
                                    int sortingOrder = 0) {
  platform::SceneObject* o = scene.CreateObjectWith<platform::RectTransform>(name);
  auto* canvas = o->AddComponent<platform::Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

/// A rectangle under `parent` with centred anchors and pivot unless told otherwise.
inline platform::RectTransform* MakeRect(platform::Scene& scene, const char* name,
                                         platform::Transform& parent, platform::Vec2 position,
                                         platform::Vec2 size, platform::Vec2 anchorMin = {0.5f, 0.5f},
                                         platform::Vec2 anchorMax = {0.5f, 0.5f},
                                         platform::Vec2 pivot = {0.5f, 0.5f}) {
  platform::SceneObject* o = scene.CreateObjectWith<platform::RectTransform>(name, &parent);
  auto* rt = static_cast<platform::RectTransform*>(&o->transform());
  rt->SetLayout(anchorMin, anchorMax, pivot, position, size);
  return rt;
}

/// The RectTransform of the object at `path`, or nullptr.
inline platform::RectTransform* Rt(platform::Scene& scene, const char* path) {
  platform::SceneObject* o = scene.Find(path);
  return o ? platform::RectTransform::Of(&o->transform()) : nullptr;
}

}  // namespace ui_test
