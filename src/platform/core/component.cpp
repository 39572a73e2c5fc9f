/*
 * Implements the parts of Component that need the scene or the registered type, plus two helpers
 * that go between objects and reference targets. Enabling and scheduling keep no timers or lists
 * here: each call checks the component's own state and hands the work to its scene.
 */
#include "platform/core/component.h"

#include "platform/core/component_registry.h"
#include "platform/core/scene.h"

namespace platform {

const char* Component::TypeName() const {
  return type_ ? type_->name.c_str() : "Component";
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component not yet attached only records the flag, as there is no scene to tell.
  if (!owner_) return;
  if (type_ && type_->drawn) scene().OnDrawnStateChanged();
  scene().RefreshComponent(*this);
}

void Component::InvokeDelayed(float delay, std::function<void()> fn, bool realTime) {
  // An empty function or an inactive component makes the request a silent no-op; it is not kept
  // for later activation.
  if (!fn || !isActiveAndEnabled()) return;
  scene().ScheduleDelayed(*this, delay, std::move(fn), realTime);
}

void Component::InvokeRepeating(float delay, float interval, std::function<void()> fn) {
  if (!fn || !isActiveAndEnabled()) return;
  scene().ScheduleRepeating(*this, delay, interval, std::move(fn));
}

// Has no active check, unlike the scheduling calls, so a disabled component can still cancel.
void Component::CancelInvokes() {
  scene().CancelRepeating(*this);
}

void Component::StartRoutine(std::function<bool()> step) {
  if (!step || !isActiveAndEnabled()) return;
  scene().ScheduleRoutine(*this, std::move(step));
}

void Component::StopRoutines() {
  scene().DropRoutines(*this);
}

Object* ResolveRefTarget(const RefTypeInfo& info, SceneObject* o) {
  if (!o) return nullptr;
  switch (info.target) {
    case RefTypeInfo::Target::SceneObject:
      return o;
    case RefTypeInfo::Target::Transform:
      return info.Accepts(&o->transform()) ? &o->transform() : nullptr;
    case RefTypeInfo::Target::Component:
      // The first match in component order wins; components already marked destroyed are passed
      // over though they are still in the list.
      for (const auto& c : o->components())
        if (!c->destroyed() && info.Accepts(c.get())) return c.get();
      return nullptr;
  }
  return nullptr;
}

// A null target fails both casts and gives nullptr, as does an object of any other kind.
SceneObject* OwnerSceneObject(Object* target) {
  if (auto* so = dynamic_cast<SceneObject*>(target)) return so;
  if (auto* c = dynamic_cast<Component*>(target)) return &c->sceneObject();
  return nullptr;
}

}  // namespace platform
