#pragma once
// Scene: owns every scene object and runs the frame.
//
// One frame, always in this order:
//   1. pending OnStart calls;
//   2. zero or more fixed steps of fixedDeltaTime (game time): every OnFixedUpdate, then the
//      systems' FixedStep (physics and trigger events); none while the time scale is 0;
//   3. input: systems' Input (pointer and key events);
//   4. every OnUpdate;
//   5. delayed callbacks whose wait is over, per-frame routines, then repeating timers;
//   6. systems' Animate (tweens, animators, particles);
//   7. every OnLateUpdate, then systems' LateUpdate (camera brain);
//   8. systems' Render;
//   9. deferred destruction, then systems' EndFrame.
// Components run in scene order: depth first, roots and children in creation order.
//
// A dormant scene (a template store) holds object trees that never run: no hooks, no frames.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/scene_system.h"

namespace platform {

class Scene {
 public:
  enum class Mode { Live, Dormant };
  explicit Scene(Mode mode = Mode::Live);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool dormant() const { return mode_ == Mode::Dormant; }

  // ---- objects ----
  /// A new active object at the origin of `parent` (a root when nullptr), with a plain Transform.
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// The same with a transform of a registered Transform subclass (RectTransform).
  SceneObject* CreateObject(std::string name, Transform* parent, const ComponentType& transformType);
  template <class TTransform>
  SceneObject* CreateObjectWith(std::string name, Transform* parent = nullptr) {
    return CreateObject(std::move(name), parent, ComponentRegistry::Register<TTransform>());
  }

  /// Marks a scene object (with its subtree) or a component for destruction at the end of the
  /// frame. Destroying a transform destroys its object. Safe to call twice.
  void Destroy(Object* target);
  void Destroy(const RefBase& target) { Destroy(target.GetObject()); }
  /// Destroys at once (tools, dormant template stores, teardown). Hooks run as for Destroy.
  void DestroyImmediate(SceneObject* object);

  /// Deep copy of `original` (from this scene or any other, dormant or live) under `parent`.
  /// Every reflected field is copied; references into the copied tree are re-pointed at the copy,
  /// others kept. With a position and rotation the copy is placed there in world space, else it
  /// keeps the original's local placement. New active components run OnCreate and OnEnable at
  /// once and OnStart on the next frame.
  SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, Transform* parent, const Vec3& position,
                           const Quat& rotation);

  /// Holds back every lifecycle hook of this scene while a content file is built whole (nested
  /// calls count). After ResumeHooks, RefreshActivation on each built root runs what is due, as
  /// Instantiate does for its copy.
  void SuspendHooks() { ++hooksSuspended_; }
  void ResumeHooks() { --hooksSuspended_; }

  const std::vector<SceneObject*>& roots() const { return roots_; }
  /// Scene objects alive in this scene, at every depth (marked ones until the end of the frame).
  std::size_t objectCount() const { return owned_.size(); }
  /// An object by "/"-separated path from the roots ("Canvas/MenuHome"), or the first object
  /// named so anywhere when the path has no slash.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (SceneObject* r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // ---- the frame ----
  /// Runs one frame of `unscaledDeltaTime` real seconds (see the header comment).
  void Frame(float unscaledDeltaTime);
  /// The application quits: OnQuit on every created component, then the whole scene is torn down
  /// (disable and destroy hooks run, with quitting() true). Hooks registered with AddQuitHook run
  /// after the components' OnQuit.
  void Quit();
  bool quitting() const { return quitting_; }
  void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }
  /// Asks the host loop to stop after this frame.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// Every component of a drawn type (ComponentType::drawn) in scene order, enabled or not: what
  /// the render phase walks instead of the whole scene. Valid until objects or components are
  /// added, moved in the hierarchy or destroyed; the next call then makes it again.
  const std::vector<Component*>& drawnComponents();
  /// Changes whenever the drawn components that are active and enabled may have changed: one
  /// added, moved in the hierarchy or marked for destruction, a drawn one enabled or disabled, an
  /// object activated or deactivated. (Content loading writes `enabled` before a component first
  /// runs, under an addition.) What the renderer gathered stays valid while it does not change.
  std::uint64_t drawnVersion() const { return drawnVersion_; }
  void OnDrawnStateChanged() { ++drawnVersion_; }

  // ---- systems ----
  template <class T>
  T& System() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // ---- scheduling (used through Component) ----
  void ScheduleDelayed(Component& owner, float delay, std::function<void()> fn, bool realTime);
  void ScheduleRepeating(Component& owner, float delay, float interval, std::function<void()> fn);
  void ScheduleRoutine(Component& owner, std::function<bool()> step);
  void CancelRepeating(Component& owner);
  void DropRoutines(Component& owner);
  std::size_t pendingCallbackCount() const { return delayed_.size() + routines_.size(); }

  // ---- internal, for Transform / SceneObject / Component ----
  void AddRoot(SceneObject* o);
  void RemoveRoot(SceneObject* o);
  void SetRootIndex(SceneObject* o, int index);
  void OnHierarchyChanged(SceneObject& o);
  void OnComponentsChanged() { OrderChanged(); }
  /// Brings every component in the subtree of `root` in line with its active-and-enabled state:
  /// creation, enable and disable hooks, start queueing, dropping routines.
  void RefreshActivation(SceneObject& root);
  void RefreshComponent(Component& c);

 private:
  struct Delayed {
    Ref<Component> owner;
    double due;
    long startFrame;
    bool realTime;
    std::function<void()> fn;
  };
  struct Routine {
    Ref<Component> owner;
    long startFrame;
    std::function<bool()> step;
  };
  struct Repeating {
    Ref<Component> owner;
    double due;
    float interval;
    std::function<void()> fn;
  };

  void AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system);
  /// The hook lists and the drawn list are made again when next needed.
  void OrderChanged() {
    orderDirty_ = drawnDirty_ = true;
    ++drawnVersion_;
  }
  void RebuildOrder();
  template <class Fn>
  void ForEachRunnable(const std::vector<Component*>& list, Fn&& fn);
  template <class Fn>
  void ForEachSystem(Fn&& fn);
  void RunStarts();
  void RunScheduled();
  void FlushDestroyed();
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* c);
  void RunDestroyHooks(SceneObject& object);
  /// OnDisable (when enabled), its routines and timers dropped, then OnDestroy (when created).
  void RunComponentDestroyHooks(Component& c);
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
  /// The first object, depth first in scene order, that `pred` holds for; a `pred` that never
  /// holds visits every object.
  template <class Pred>
  SceneObject* FindFirst(Pred&& pred) const;
  SceneObject* CloneTree(const SceneObject& src, Transform* parent,
                         std::unordered_map<const Object*, Object*>& map,
                         const std::vector<SceneObject*>& originals);

  void TearDown();
  SceneObject* InstantiateImpl(const SceneObject& original, Transform* parent, const Vec3* position,
                               const Quat* rotation);

  Mode mode_;
  int hooksSuspended_ = 0;
  int iterating_ = 0;
  std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> owned_;
  std::vector<SceneObject*> roots_;
  // Per-hook lists in scene order, of the components whose type overrides that hook.
  std::vector<Component*> fixedOrder_, updateOrder_, lateOrder_;
  bool orderDirty_ = true;
  std::vector<Component*> drawnOrder_;
  bool drawnDirty_ = true;
  std::uint64_t drawnVersion_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Delayed> delayed_;
  std::vector<Routine> routines_;
  std::vector<Repeating> repeating_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
  // The systems of the phase being run (see ForEachSystem).
  std::vector<SceneSystem*> phaseSystems_;
  bool systemsRunning_ = false;
  std::vector<std::function<void()>> quitHooks_;
  double fixedAccumulator_ = 0;
  bool quitting_ = false;
  bool quitRequested_ = false;
  bool tornDown_ = false;
};

}  // namespace platform
