#pragma once
// EventSystem: delivers the frame's pointer events to interface components, in the input phase
// (after the fixed steps, before every OnUpdate). Who receives what is in pointer_events.h.
//
// At the start of its phase it refreshes every root canvas (screen size, scale factor, layout),
// then handles the pointer events of the frame in arrival order, then hands the frame's keys to
// an open text keyboard. Any canvas creates it on enable; a scene without canvases has none.
//
// Canvases tell it when they are enabled and disabled, so no frame walks the scene to find
// them. It also keeps the interface draw list (ui_draw_list.h) that the ray casts and the
// renderer's interface pass share: built on first use in a frame, kept until the frame ends or
// the interface changes (InterfaceChanges, a canvas's mode, order, scale or camera, the screen
// size, or a pointer handler having run, since a handler may change anything).
//
// Odd pointer sequences are repaired, not trusted: a move or an up without a press is ignored,
// a second down during a press first ends the press (up, no click). A receiver that is destroyed
// or deactivated during its press gets nothing more from it.
//
// The gesture system (gesture_system.h) asks TookEvent() so that a press the interface took
// never reaches the scene's gestures.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/scene_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class SceneObject;
class Camera;
class Component;

class EventSystem final : public SceneSystem {
 public:
  explicit EventSystem(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::kEventSystem; }
  void Input() override;

  /// Whether the interface took the press that the i-th pointer event of this frame belongs to.
  bool TookEvent(std::size_t index) const;
  /// The receiver of the press in progress, or nullptr.
  SceneObject* pressedObject() const;
  bool pressInProgress() const { return down_; }
  /// The object of the topmost raycast target under a screen point, or nullptr.
  SceneObject* RaycastObject(Vec2 screenPoint) const;
  /// The nearest object at or above `hit` with a component that handles pointer events.
  static SceneObject* FindReceiver(SceneObject* hit);

  /// Called by a canvas from its enable hook, and from its disable and destroy hooks.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  /// The root canvases that are enabled, not destroyed and on active objects, in scene order.
  /// Valid until the next call.
  const std::vector<Canvas*>& rootCanvases() const;
  /// The interface as drawn now, back to front; valid until the scene changes.
  const std::vector<UiDrawItem>& drawItems() const;
  /// Drops the kept draw list; the next use builds it again.
  void InvalidateDrawItems() const { itemsFrame_ = -1; }

 private:
  struct RootStamp {
    const Canvas* canvas;
    CanvasRenderMode mode;
    std::int32_t sortingOrder;
    float scaleFactor;
    const Camera* camera;
    std::uint64_t cameraVersion;
    friend bool operator==(const RootStamp&, const RootStamp&) = default;
  };
  bool DrawItemsCurrent() const;
  void StampRoots(std::vector<RootStamp>& out) const;
  /// Sends one pointer call to every active and enabled handler of `o`.
  template <class Handler, class Fn>
  void Send(SceneObject* o, Fn fn);

  /// Handles one event; returns whether the interface owns the press it belongs to.
  bool Handle(const PointerEvent& e);
  void BeginPress(Vec2 position);
  void EndPress(Vec2 position, bool allowClick);

  Ref<SceneObject> receiver_;
  bool down_ = false;
  bool interfacePress_ = false;
  Vec2 pressPosition_{0, 0};
  Vec2 lastPosition_{0, 0};
  std::vector<bool> took_;
  long tookFrame_ = -1;

  std::vector<Canvas*> canvases_;        // enabled, in the order they were enabled
  mutable std::vector<Canvas*> sorted_;  // canvases_ in scene order
  mutable std::uint64_t sortedChanges_ = ~std::uint64_t{0};
  mutable std::vector<Canvas*> roots_;
  mutable std::vector<Canvas*> drawOrder_;
  mutable std::vector<UiDrawItem> items_;
  mutable std::vector<RootStamp> itemsRoots_;
  mutable std::vector<RootStamp> stampScratch_;
  mutable long itemsFrame_ = -1;
  mutable std::uint64_t itemsChanges_ = 0;
  mutable Vec2 itemsScreen_{0, 0};
  std::vector<Ref<Component>> targets_;  // reused by Send
  std::vector<Canvas*> refreshing_;
};

}  // namespace platform
