#pragma once
// Pointer events as the interface delivers them to components, and the handler interfaces a
// component implements to receive them.
//
// A press belongs to the receiver: the nearest object, at or above the topmost raycast target
// under the pointer, with a component that handles any pointer event. Every handling component
// of the receiver gets the down, every move while pressed as a drag, and the up (wherever the
// pointer is then); the click follows the up when the pointer is still over the receiver
// (its nearest handling object under the pointer is the receiver again, as the up handlers left
// the interface: a button that sank under the finger keeps its click). Positions are screen
// pixels, origin bottom left. Events reach only active and enabled components.

#include "platform/core/math.h"

namespace platform {

class SceneObject;

struct PointerEventData {
  /// Where the pointer is at this event.
  Vec2 position{0, 0};
  /// Where it went down.
  Vec2 pressPosition{0, 0};
  /// Movement since the previous event of this press ((0, 0) on the down).
  Vec2 delta{0, 0};
  /// The receiver of the press; valid for the duration of the call. Null in synthetic events
  /// (a component resetting itself through its own handler).
  SceneObject* pressed = nullptr;
  /// The object of the topmost raycast target under the pointer at this event, or null.
  SceneObject* hit = nullptr;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace platform
