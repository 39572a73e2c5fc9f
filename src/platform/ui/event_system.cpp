#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/ui_changes.h"
#include "platform/view/camera.h"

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

bool CanvasHere(const SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const Canvas*>(c.get()) && !c->destroyed()) return true;
  return false;
}

/// Whether a transform comes before another in scene order (depth first, children in order).
bool SceneOrderBefore(const Transform* a, const Transform* b) {
  auto depth = [](const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  for (; da > db; --da)
    if ((a = a->parent()) == b) return false;  // a lies under b
  for (; db > da; --db)
    if ((b = b->parent()) == a) return true;  // b lies under a
  while (a->parent() != b->parent()) {
    a = a->parent();
    b = b->parent();
  }
  return a != b && a->GetSiblingIndex() < b->GetSiblingIndex();
}

bool Usable(SceneObject* o) {
  return o && !o->destroyed() && o->activeInHierarchy();
}

}  // namespace

/// Calls `fn` on every active and enabled handler of `o`, re-checking each before its call: an
/// earlier handler may deactivate the rest. A handler may change the interface in any way, so
/// the kept draw list goes.
template <class Handler, class Fn>
void EventSystem::Send(SceneObject* o, Fn fn) {
  if (!o) return;
  // Borrowed, so that steady dragging reuses its capacity and a nested send stays safe.
  std::vector<Ref<Component>> targets = std::move(targets_);
  targets.clear();
  for (const auto& c : o->components())
    if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& r : targets) {
    Component* c = r.Get();
    if (c && !c->destroyed() && c->isActiveAndEnabled()) {
      InvalidateDrawItems();
      fn(*dynamic_cast<Handler*>(c));
    }
  }
  targets_ = std::move(targets);
}

void EventSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
  InterfaceChanges::Note();
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
  InterfaceChanges::Note();
}

const std::vector<Canvas*>& EventSystem::rootCanvases() const {
  // Scene order changes only with the interface (a canvas enabled, moved under another parent or
  // among its siblings), so the sort is kept until then: finding a root's place among the roots
  // of a large course costs more than the rest of an idle frame's interface work.
  if (sortedChanges_ != InterfaceChanges::count()) {
    sorted_ = canvases_;
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
      return SceneOrderBefore(&a->transform(), &b->transform());
    });
    sortedChanges_ = InterfaceChanges::count();
  }
  roots_.clear();
  for (Canvas* c : sorted_) {
    if (!c->isActiveAndEnabled()) continue;
    // The outermost canvas of a tree is its root, enabled or not: a disabled root hides the
    // canvases nested in it. A canvas marked for destruction no longer counts.
    bool nested = false;
    for (const SceneObject* p = c->sceneObject().parent(); p && !nested; p = p->parent())
      nested = CanvasHere(*p);
    if (!nested) roots_.push_back(c);
  }
  return roots_;
}

void EventSystem::StampRoots(std::vector<RootStamp>& out) const {
  out.clear();
  for (const Canvas* c : rootCanvases()) {
    const Camera* cam = c->eventCamera();
    out.push_back({c, c->renderMode, c->sortingOrder, c->scaleFactor(), cam,
                   cam ? cam->transform().worldVersion() : 0});
  }
}

bool EventSystem::DrawItemsCurrent() const {
  if (itemsFrame_ != Time::frameCount() || itemsChanges_ != InterfaceChanges::count() ||
      itemsScreen_ != Input::screenSize())
    return false;
  StampRoots(stampScratch_);
  return stampScratch_ == itemsRoots_;
}

const std::vector<UiDrawItem>& EventSystem::drawItems() const {
  if (DrawItemsCurrent()) return items_;
  StampRoots(itemsRoots_);
  BuildUiDrawItems(roots_, drawOrder_, items_);
  itemsFrame_ = Time::frameCount();
  itemsChanges_ = InterfaceChanges::count();
  itemsScreen_ = Input::screenSize();
  return items_;
}

SceneObject* EventSystem::FindReceiver(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->parent())
    if (Handles<PointerDownHandler>(*o) || Handles<PointerDragHandler>(*o) || Handles<PointerUpHandler>(*o) ||
        Handles<PointerClickHandler>(*o))
      return o;
  return nullptr;
}

SceneObject* EventSystem::RaycastObject(Vec2 screenPoint) const {
  Graphic* g = RaycastTopmost(drawItems(), screenPoint);
  return g ? &g->sceneObject() : nullptr;
}

SceneObject* EventSystem::pressedObject() const {
  return down_ ? receiver_.Get() : nullptr;
}

bool EventSystem::TookEvent(std::size_t index) const {
  return tookFrame_ == Time::frameCount() && index < took_.size() && took_[index];
}

void EventSystem::Input() {
  // A copy: whatever reads the root list again rebuilds it in place.
  const std::vector<Canvas*>& roots = rootCanvases();
  refreshing_.assign(roots.begin(), roots.end());
  for (Canvas* c : refreshing_) c->Refresh();

  const auto& events = Input::FramePointerEvents();
  took_.assign(events.size(), false);
  tookFrame_ = Time::frameCount();
  for (std::size_t i = 0; i < events.size(); ++i) took_[i] = Handle(events[i]);

  Keyboard::HandleFrameKeys();
}

bool EventSystem::Handle(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down:
      if (down_) EndPress(lastPosition_, false);
      BeginPress(e.position);
      return interfacePress_;
    case PointerPhase::Move: {
      if (!down_) return false;
      SceneObject* receiver = receiver_.Get();
      if (Usable(receiver)) {
        PointerEventData data{e.position, pressPosition_, e.position - lastPosition_, receiver,
                              RaycastObject(e.position)};
        Send<PointerDragHandler>(receiver, [&](PointerDragHandler& h) { h.OnDrag(data); });
      }
      lastPosition_ = e.position;
      return interfacePress_;
    }
    case PointerPhase::Up: {
      if (!down_) return false;
      const bool took = interfacePress_;
      EndPress(e.position, true);
      return took;
    }
  }
  return false;
}

void EventSystem::BeginPress(Vec2 position) {
  down_ = true;
  pressPosition_ = lastPosition_ = position;
  SceneObject* hit = RaycastObject(position);
  SceneObject* receiver = FindReceiver(hit);
  receiver_ = receiver;
  interfacePress_ = receiver != nullptr;
  if (!receiver) return;
  PointerEventData data{position, position, {0, 0}, receiver, hit};
  Send<PointerDownHandler>(receiver, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::EndPress(Vec2 position, bool allowClick) {
  down_ = false;
  SceneObject* receiver = receiver_.Get();
  receiver_.Reset();
  if (!Usable(receiver)) return;
  SceneObject* hit = RaycastObject(position);
  PointerEventData data{position, pressPosition_, position - lastPosition_, receiver, hit};
  lastPosition_ = position;
  Send<PointerUpHandler>(receiver, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // A press look (a button that sank under the finger) is undone by the up: judge a miss again
  // on the interface as the lift left it.
  if (allowClick && Usable(receiver) && FindReceiver(hit) != receiver) hit = RaycastObject(position);
  if (allowClick && Usable(receiver) && FindReceiver(hit) == receiver)
    Send<PointerClickHandler>(receiver, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace platform
