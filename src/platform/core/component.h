#pragma once
// Component: the unit of behaviour attached to a SceneObject.
//
// The lifecycle contract (every other file refers to this one):
//  - OnCreate runs once, when the component's object is first active in the hierarchy (at once
//    for a component added to an active object; on first activation otherwise). Then OnEnable.
//  - OnEnable / OnDisable run whenever the component becomes active-and-enabled or stops being
//    so (SetActive on any ancestor, SetEnabled, destruction).
//  - OnStart runs once, in phase 1 of the first frame after OnCreate, before the first update.
//    A component added during a frame joins the update phases only after its OnStart.
//  - Each frame: OnFixedUpdate (zero or more fixed steps), OnUpdate, delayed callbacks, OnLateUpdate,
//    in scene order (depth first, children in creation order). Only active-and-enabled, started
//    components are called.
//  - OnTriggerEnter(other) is delivered after the physics step of a fixed step.
//  - Destroy is deferred to the end of the frame: OnDisable (if enabled) then OnDestroy (if
//    created), then the object is released and every Ref to it reads empty.
//  - OnQuit runs on every created component when the application quits, before the scene is torn
//    down (so OnDestroy during teardown can tell that the process is ending).
//  - Creating, destroying, activating and deactivating anything is allowed inside every hook.

#include <functional>
#include <string>

#include "platform/core/assert.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;
class Collider;
class ContentChecks;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  /// The object this component is attached to. Only components made by AddComponent (or by
  /// loading and instantiating, which call it) have one: asking a free-standing one is a bug.
  SceneObject& sceneObject() const {
    STRANDSAUR_ASSERT(owner_ != nullptr, "a component without an object has no scene object");
    return *owner_;
  }
  Transform& transform() const;
  Scene& scene() const;

  /// The registered type name ("Rigidbody", "Game"). Every component class declares it once as
  /// `static constexpr const char* kTypeName = "Rigidbody";`.
  const char* TypeName() const;
  const struct ComponentType* type() const { return type_; }
  /// Lists the authored fields (see reflect.h). The base lists `enabled`.
  virtual void Reflect(FieldVisitor& v) { Field(v, "enabled", enabled_); }
  /// Checks of authored values that depend on each other or on other content, run by the content
  /// checker only, once the component's file is read (see content_checks.h). Empty by default.
  virtual void CheckContent(ContentChecks& /*checks*/) const {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its object is active in the hierarchy, and not destroyed (defined in
  /// scene_object.h, which every caller includes).
  inline bool isActiveAndEnabled() const;
  bool created() const { return created_; }
  bool started() const { return started_; }

  // ---- lifecycle hooks (empty by default) ----
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnQuit() {}

  // ---- scheduling, owned by this component ----
  /// Runs `fn` once after `delay` seconds of game time (real time when `realTime`), on a later
  /// frame even for a delay of 0 or less; dropped when this component is destroyed or its object
  /// deactivated. Nothing starts while the component is not active and enabled.
  void InvokeDelayed(float delay, std::function<void()> fn, bool realTime = false);
  /// Runs `fn` after `delay`, then every `interval` seconds of game time, until cancelled.
  void InvokeRepeating(float delay, float interval, std::function<void()> fn);
  /// Cancels every repeating timer of this component.
  void CancelInvokes();
  /// Polls `step` once a frame (with the delayed callbacks, starting next frame) until it
  /// returns true. Dropped like delayed callbacks.
  void StartRoutine(std::function<bool()> step);
  /// Drops this component's delayed callbacks and routines.
  void StopRoutines();

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace platform
