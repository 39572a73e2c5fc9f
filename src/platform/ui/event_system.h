#pragma once
// EventSystem: delivers the frame's pointer events to interface components, in the input phase
// (after the fixed steps, before every OnUpdate). Who receives what is in pointer_events.h.
//
// At the start of its phase it refreshes every root canvas (screen size, scale factor, layout),
// then handles the pointer events of the frame in arrival order, then hands the frame's keys to
// an open text keyboard. Any canvas creates it on enable; a scene without canvases has none.
//
// Odd pointer sequences are repaired, not trusted: a move or an up without a press is ignored,
// a second down during a press first ends the press (up, no click). A receiver that is destroyed
// or deactivated during its press gets nothing more from it.
//
// The gesture system (gesture_system.h) asks TookEvent() so that a press the interface took
// never reaches the scene's gestures.

#include <cstddef>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/scene_system.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Canvas;
class SceneObject;

class EventSystem final : public SceneSystem {
 public:
  explicit EventSystem(Scene& scene) : SceneSystem(scene) {}
  int order() const override { return system_order::EventSystem; }
  void Input() override;

  /// Whether the interface took the press that the i-th pointer event of this frame belongs to.
  bool TookEvent(std::size_t index) const;
  /// The receiver of the press in progress, or nullptr.
  SceneObject* pressedObject() const;
  bool pressInProgress() const { return _down; }
  /// The object of the topmost raycast target under a screen point, or nullptr.
  SceneObject* RaycastObject(Vec2 screenPoint) const;
  /// The nearest object at or above `hit` with a component that handles pointer events.
  static SceneObject* FindReceiver(SceneObject* hit);

 private:
  /// Handles one event; returns whether the interface owns the press it belongs to.
  bool Handle(const PointerEvent& e);
  void BeginPress(Vec2 position);
  void EndPress(Vec2 position, bool allowClick);

  Ref<SceneObject> _receiver;
  bool _down = false;
  bool _interfacePress = false;
  Vec2 _pressPosition{0, 0};
  Vec2 _lastPosition{0, 0};
  std::vector<bool> _took;
  long _tookFrame = -1;
  // Buffers reused by every frame's canvas refresh and every ray cast, so that pointer events
  // allocate nothing.
  std::vector<Canvas*> canvases_;
  mutable std::vector<Canvas*> rayCanvases_;
  mutable std::vector<UiDrawItem> rayItems_;
};

}  // namespace platform
