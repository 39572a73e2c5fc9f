/*
 * Routes each pointer event to one receiver: a ray cast finds the topmost graphic, and the nearest
 * object at or above it with a pointer handler owns the press until it ends, wherever the pointer
 * goes. Input refreshes the canvases before any ray cast, then runs the events through Handle and
 * records for each whether the interface owns it. TookEvent reads that record, so it has to be
 * asked after Input has handled the event, in the same frame.
 */
#include "platform/ui/event_system.h"

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {
namespace {

template <class Handler>
bool Handles(const SceneObject& o) {
  // Disabled handlers do not count, so an object whose handlers are all off lets FindReceiver go
  // on to its parent.
  for (const auto& c : o.components())
    if (dynamic_cast<Handler*>(c.get()) && !c->destroyed() && c->isActiveAndEnabled()) return true;
  return false;
}

/// Calls `fn` on every active and enabled handler of `o`, re-checking each before its call: an
/// earlier handler may deactivate the rest.
template <class Handler, class Fn>
void Send(SceneObject* o, Fn fn) {
  if (!o) return;
  // By index over the components the object had when the event began, the object checked
  // again before each call: a handler may add components or destroy the object. No list is
  // taken, as this runs for every pointer move.
  const Ref<SceneObject> object(o);
  // The count is fixed here, so a component added by a handler waits for the next event; the index
  // is checked again below because the list may also shrink.
  const std::size_t n = o->components().size();
  for (std::size_t i = 0; i < n; ++i) {
    SceneObject* alive = object.Get();
    if (!alive || i >= alive->components().size()) return;
    Component* c = alive->components()[i].get();
    auto* h = dynamic_cast<Handler*>(c);
    if (h && !c->destroyed() && c->isActiveAndEnabled()) fn(*h);
  }
}

bool Usable(SceneObject* o) {
  return o && !o->destroyed() && o->activeInHierarchy();
}

}  // namespace

SceneObject* EventSystem::FindReceiver(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (Handles<PointerDownHandler>(*o) || Handles<PointerDragHandler>(*o) || Handles<PointerUpHandler>(*o) ||
        Handles<PointerClickHandler>(*o))
      return o;
  return nullptr;
}

SceneObject* EventSystem::RaycastObject(Vec2 screenPoint) const {
  CollectUiDrawItems(scene(), rayCanvases_, rayItems_);
  Graphic* g = RaycastTopmost(rayItems_, screenPoint);
  return g ? &g->sceneObject() : nullptr;
}

SceneObject* EventSystem::pressedObject() const {
  return _down ? _receiver.Get() : nullptr;
}

bool EventSystem::TookEvent(std::size_t index) const {
  // The frame check keeps a record left from an earlier frame from answering for this one's
  // events.
  return _tookFrame == Time::frameCount() && index < _took.size() && _took[index];
}

void EventSystem::Input() {
  FindRootCanvases(scene(), canvases_);
  for (Canvas* c : canvases_) c->Refresh();

  const auto& events = Input::FramePointerEvents();
  // All entries start as false, so a handler that asks about an event not yet handled is told it
  // was not taken.
  _took.assign(events.size(), false);
  _tookFrame = Time::frameCount();
  for (std::size_t i = 0; i < events.size(); ++i) _took[i] = Handle(events[i]);

  Keyboard::HandleFrameKeys();
}

bool EventSystem::Handle(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down:
      if (_down) EndPress(_lastPosition, false);
      BeginPress(e.position);
      return _interfacePress;
    case PointerPhase::Move: {
      if (!_down) return false;
      SceneObject* receiver = _receiver.Get();
      // When the receiver is gone the drag is dropped, but the press still counts as the
      // interface's and stays out of the scene's gestures.
      if (Usable(receiver)) {
        PointerEventData data{e.position, _pressPosition, e.position - _lastPosition, receiver,
                              RaycastObject(e.position)};
        Send<PointerDragHandler>(receiver, [&](PointerDragHandler& h) { h.OnDrag(data); });
      }
      _lastPosition = e.position;
      return _interfacePress;
    }
    case PointerPhase::Up: {
      if (!_down) return false;
      const bool took = _interfacePress;
      EndPress(e.position, true);
      return took;
    }
  }
  return false;
}

void EventSystem::BeginPress(Vec2 position) {
  _down = true;
  _pressPosition = _lastPosition = position;
  SceneObject* hit = RaycastObject(position);
  SceneObject* receiver = FindReceiver(hit);
  _receiver = receiver;
  // A press that hits no receiver is still tracked as down, but reported as not taken.
  _interfacePress = receiver != nullptr;
  if (!receiver) return;
  PointerEventData data{position, position, {0, 0}, receiver, hit};
  Send<PointerDownHandler>(receiver, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::EndPress(Vec2 position, bool allowClick) {
  // The press is cleared before the handlers run, so pressedObject() is already nullptr inside
  // OnPointerUp and OnPointerClick.
  _down = false;
  SceneObject* receiver = _receiver.Get();
  _receiver.Reset();
  if (!Usable(receiver)) return;
  SceneObject* hit = RaycastObject(position);
  PointerEventData data{position, _pressPosition, position - _lastPosition, receiver, hit};
  _lastPosition = position;
  Send<PointerUpHandler>(receiver, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // Receivers are compared, not hit objects: a press on a button's label released on the button's
  // image is still a click.
  if (allowClick && Usable(receiver) && FindReceiver(hit) == receiver)
    Send<PointerClickHandler>(receiver, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace platform
