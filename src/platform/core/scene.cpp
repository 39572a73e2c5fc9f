/*
 * Owns a tree of scene objects, fires their components' lifecycle hooks and drives the frame.
 * owned_ holds the objects, while roots_ and the transforms' child links give the scene order.
 * RefreshComponent turns a change of active state into create, enable and disable hooks and queues
 * the start, which RunStarts delivers at the top of the next frame. Changes to the tree mark the
 * per-hook lists dirty, and Frame rebuilds them between phases, so a running phase keeps its list.
 * In a live scene Destroy only marks and queues; FlushDestroyed frees after rendering.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {
namespace {

// A component without a type counts as no transform. Transforms get no lifecycle hooks here, and
// destroying one means destroying its object.
bool IsTransform(const Component& c) {
  return c.type() && c.type()->isTransform;
}

/// Copies the reflected fields of `src` into `dst` (same type): collect once, assign in order.
class FieldCollector final : public FieldVisitor {
 public:
  std::vector<FieldInfo> fields;
  void Visit(const FieldInfo& f) override { fields.push_back(f); }
};

// Pairs fields by position: the nth field visited takes the nth collected one, so both sides must
// reflect the same fields in the same order. A field of another kind is skipped but still uses up
// its position, and destination fields beyond the source's count keep their values.
class FieldAssigner final : public FieldVisitor {
 public:
  explicit FieldAssigner(const std::vector<FieldInfo>& src) : src_(src) {}
  void Visit(const FieldInfo& d) override {
    if (next_ >= src_.size()) return;
    const FieldInfo& s = src_[next_++];
    if (s.kind != d.kind) return;
    switch (d.kind) {
      case FieldKind::Bool:
        *static_cast<bool*>(d.ptr) = *static_cast<bool*>(s.ptr);
        break;
      case FieldKind::Int:
      // An enum is copied through the same 32-bit integer as Int, so a reflected enum needs 32-bit
      // storage.
      case FieldKind::Enum:
        *static_cast<std::int32_t*>(d.ptr) = *static_cast<std::int32_t*>(s.ptr);
        break;
      case FieldKind::Float:
        *static_cast<float*>(d.ptr) = *static_cast<float*>(s.ptr);
        break;
      case FieldKind::String:
        *static_cast<std::string*>(d.ptr) = *static_cast<std::string*>(s.ptr);
        break;
      case FieldKind::Vec2:
        *static_cast<Vec2*>(d.ptr) = *static_cast<Vec2*>(s.ptr);
        break;
      case FieldKind::Vec3:
        *static_cast<Vec3*>(d.ptr) = *static_cast<Vec3*>(s.ptr);
        break;
      case FieldKind::Vec4:
        *static_cast<Vec4*>(d.ptr) = *static_cast<Vec4*>(s.ptr);
        break;
      case FieldKind::Quat:
        *static_cast<Quat*>(d.ptr) = *static_cast<Quat*>(s.ptr);
        break;
      case FieldKind::Color:
        *static_cast<Color*>(d.ptr) = *static_cast<Color*>(s.ptr);
        break;
      // The copy still refers to the source's target; InstantiateImpl re-points it later if that
      // target was cloned too.
      case FieldKind::Ref:
        *static_cast<RefBase*>(d.ptr) = *static_cast<RefBase*>(s.ptr);
        break;
      case FieldKind::Asset:
        *static_cast<AssetRefBase*>(d.ptr) = *static_cast<AssetRefBase*>(s.ptr);
        break;
      // The element type is known only to the field's array descriptor, so the copy goes through
      // it; records work the same way.
      case FieldKind::Array:
        d.array->Assign(d.ptr, s.ptr);
        break;
      case FieldKind::Record:
        d.record->Assign(d.ptr, s.ptr);
        break;
    }
  }

 private:
  // Held by reference: the list must outlive the assigner, as the one in CopyFields does.
  const std::vector<FieldInfo>& src_;
  std::size_t next_ = 0;
};

void CopyFields(Component& src, Component& dst) {
  // Kept per thread so that its buffer is reused from call to call. The entries point into `src`,
  // so they mean nothing once it is gone and are cleared before each use.
  thread_local FieldCollector collector;
  collector.fields.clear();
  src.Reflect(collector);
  FieldAssigner assigner(collector.fields);
  dst.Reflect(assigner);
}

}  // namespace

Scene::Scene(Mode mode) : mode_(mode) {}

// Tearing down comes before the systems are freed, so that destroy hooks can still reach them.
// After Quit the objects are already gone and that step is skipped.
Scene::~Scene() {
  if (!tornDown_) TearDown();
  systems_.clear();
}

// ---- objects ------------------------------------------------------------------------------

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
  return CreateObject(std::move(name), parent, ComponentRegistry::Register<Transform>());
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent, const ComponentType& transformType) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this));
  SceneObject* o = owned.get();
  o->name = std::move(name);
  auto t = transformType.create();
  // The cast is unchecked: `transformType` must create a Transform or a subclass of it.
  auto* tr = static_cast<Transform*>(t.get());
  tr->owner_ = o;
  tr->type_ = &transformType;
  // Set by hand because RefreshComponent skips transforms and would leave this false.
  tr->created_ = true;
  o->transform_ = tr;
  o->components_.push_back(std::move(t));
  owned_.emplace(o, std::move(owned));
  // A parent from another scene is ignored and the object becomes a root here, since a child link
  // across scenes would mix up ownership.
  if (parent && &parent->scene() == this) {
    tr->parent_ = parent;
    parent->children_.push_back(tr);
  } else {
    AddRoot(o);
  }
  o->UpdateActiveInHierarchy();
  OrderChanged();
  return o;
}

void Scene::AddRoot(SceneObject* o) {
  roots_.push_back(o);
  OrderChanged();
}

void Scene::RemoveRoot(SceneObject* o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  OrderChanged();
}

// The index counts positions after the object has been taken out. With roots A, B, C, moving A to
// 5 leaves B, C, clamps 5 to 2 and gives B, C, A. A negative index means the front.
void Scene::SetRootIndex(SceneObject* o, int index) {
  RemoveRoot(o);
  const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(roots_.size())));
  roots_.insert(roots_.begin() + at, o);
}

// Compares the active state before and after the move, so going from one active parent to another
// fires no enable or disable hooks.
void Scene::OnHierarchyChanged(SceneObject& o) {
  OrderChanged();
  const bool wasActive = o.activeInHierarchy();
  o.UpdateActiveInHierarchy();
  if (wasActive != o.activeInHierarchy()) RefreshActivation(o);
}

SceneObject* Scene::Find(std::string_view path) const {
  const auto slash = path.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view first = path.substr(0, slash);
    // Several roots may share the first name; each is tried in turn until the rest of the path is
    // found under one of them.
    for (SceneObject* r : roots_)
      if (r->name == first)
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    return nullptr;
  }
  return FindFirst([path](const SceneObject& o) { return o.name == path && !o.destroyed(); });
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  return FindFirst(
      [tag](const SceneObject& o) { return o.tag == tag && o.activeInHierarchy() && !o.destroyed(); });
}

// Children are pushed in reverse so that the first is popped first. With roots A (children a1, a2)
// and B, the stack starts as B, A and the visits run A, a1, a2, B. `pred` must not free objects,
// since the stack holds plain pointers.
template <class Pred>
SceneObject* Scene::FindFirst(Pred&& pred) const {
  // Depth first in scene order, without recursion.
  std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (pred(*o)) return o;
    const auto& ch = o->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->sceneObject());
  }
  return nullptr;
}

// Appends parents before their children; DestroyNow walks the result backwards to free children
// first.
void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
  out.push_back(&root);
  for (Transform* c : root.transform().children()) CollectSubtree(c->sceneObject(), out);
}

// ---- activation -----------------------------------------------------------------------------

void Scene::RefreshComponent(Component& c) {
  // Nothing is remembered about a call turned away while hooks are suspended, so RefreshActivation
  // has to follow once they resume.
  if (dormant() || hooksSuspended_ > 0 || c.destroyed() || IsTransform(c)) return;
  SceneObject& o = c.sceneObject();
  // Creation needs an active object but not an enabled component. The flag is set before the hook,
  // so a refresh from inside OnCreate does not run it again.
  if (!c.created_ && o.activeInHierarchy() && !o.destroyed()) {
    c.created_ = true;
    c.OnCreate();
  }
  // Read after OnCreate, because that hook may have disabled the component.
  const bool shouldRun = c.created_ && c.isActiveAndEnabled();
  // enabledNotified_ is what the component was last told, which makes OnEnable and OnDisable
  // alternate however often this is called.
  if (shouldRun && !c.enabledNotified_) {
    c.enabledNotified_ = true;
    c.OnEnable();
    // A component that is switched off and on again before its start is queued once, and one that
    // has started is not queued again.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.emplace_back(&c);
    }
  } else if (!shouldRun && c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
    // Comes after OnDisable so that callbacks scheduled by that hook go too. Repeating timers
    // stay; RunScheduled passes over them while the owner is inactive.
    DropRoutines(c);
  }
}

void Scene::RefreshActivation(SceneObject& root) {
  if (dormant() || hooksSuspended_ > 0) return;
  std::vector<SceneObject*> objects;
  // The objects are gathered before hooks run, so objects that a hook adds to the subtree are not
  // visited by this loop.
  CollectSubtree(root, objects);
  for (SceneObject* o : objects) {
    // Index loop: hooks may add components to this object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) RefreshComponent(*o->components_[i]);
  }
}

// ---- destruction ----------------------------------------------------------------------------

void Scene::Destroy(Object* target) {
  if (!target || target->destroyed()) return;
  if (auto* c = dynamic_cast<Component*>(target)) {
    if (IsTransform(*c)) return Destroy(&c->sceneObject());
    // Handed to the owning scene, because the target must be queued and flushed where its object
    // is owned.
    if (&c->scene() != this) return c->scene().Destroy(target);
    c->destroyed_ = true;
  } else if (auto* o = dynamic_cast<SceneObject*>(target)) {
    if (&o->scene() != this) return o->scene().Destroy(target);
    o->destroyed_ = true;
  } else {
    return;
  }
  // Bumped at marking time, not at the flush, so that the renderer gathers again before the target
  // is freed.
  OnDrawnStateChanged();
  destroyQueue_.emplace_back(target);
  if (dormant()) FlushDestroyed();  // nothing runs in a template store; free at once
}

void Scene::DestroyImmediate(SceneObject* object) {
  if (!object) return;
  if (iterating_ > 0) return Destroy(object);  // never free what a running phase may still visit
  object->destroyed_ = true;
  DestroyNow(object);
}

void Scene::RunDestroyHooks(SceneObject& object) {
  std::vector<SceneObject*> objects;
  CollectSubtree(object, objects);
  // Hooks run parent first, and nothing is freed until they have all run. Marking comes before the
  // hooks, so a hook that destroys its own component or object again has no effect.
  for (SceneObject* o : objects) {
    o->destroyed_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (IsTransform(c)) continue;
      c.destroyed_ = true;
      RunComponentDestroyHooks(c);
    }
  }
}

void Scene::RunComponentDestroyHooks(Component& c) {
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    c.OnDisable();
  }
  // Placed after OnDisable so that work scheduled by it is dropped as well. Here the repeating
  // timers go too, unlike on a plain disable.
  DropRoutines(c);
  CancelRepeating(c);
  if (c.created_) c.OnDestroy();
}

void Scene::DestroyNow(SceneObject* object) {
  if (!dormant()) RunDestroyHooks(*object);
  // Detach and free the whole subtree, children first.
  std::vector<SceneObject*> objects;
  // Gathered afresh after the hooks, which may have added to the subtree or moved parts of it.
  CollectSubtree(*object, objects);
  // Done while the object is still alive. TearDown relies on this to take a root out of roots_, or
  // its loop would not end.
  object->transform().Detach();
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) owned_.erase(*it);
  OrderChanged();
}

void Scene::DestroyComponentNow(Component* c) {
  if (!dormant()) RunComponentDestroyHooks(*c);
  // Looked up after the hooks have run; erasing the entry frees the component, so `c` must not be
  // used afterwards.
  auto& list = c->sceneObject().components_;
  list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
             list.end());
  OrderChanged();
}

void Scene::FlushDestroyed() {
  // Destroy hooks may destroy more; keep going until nothing is left (bounded for safety).
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    // Moved out so that a Destroy made by a hook lands in a fresh queue for the next round.
    // Whatever is left after 64 rounds stays queued for the next flush.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      Object* target = ref.GetObject();
      if (!target) continue;  // already gone with an ancestor
      if (auto* o = dynamic_cast<SceneObject*>(target))
        DestroyNow(o);
      else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(c);
    }
  }
}

void Scene::TearDown() {
  // Set first, so that a Frame called from a destroy hook returns at once.
  tornDown_ = true;
  destroyQueue_.clear();
  // roots_ is read again on each pass, so roots created by destroy hooks are torn down as well.
  while (!roots_.empty()) {
    SceneObject* root = roots_.back();
    root->destroyed_ = true;
    DestroyNow(root);
  }
  // Frees objects that were not reachable from a root, without hooks. The schedules are cleared
  // after the hooks, so that whatever those added goes too.
  owned_.clear();
  delayed_.clear();
  routines_.clear();
  repeating_.clear();
  startQueue_.clear();
  fixedOrder_.clear();
  updateOrder_.clear();
  lateOrder_.clear();
}

void Scene::Quit() {
  if (quitting_) return;
  // Set before the hooks so that they see quitting(), and so that a Quit called from one of them
  // returns at once.
  quitting_ = true;
  // Every created component hears the quit, active or not.
  std::vector<Ref<Component>> all;
  for (SceneObject* r : roots_) {
    std::vector<SceneObject*> objects;
    CollectSubtree(*r, objects);
    for (SceneObject* o : objects)
      for (const auto& c : o->components_)
        if (c->created_ && !IsTransform(*c)) all.emplace_back(c.get());
  }
  // The references were gathered beforehand; one whose component has been freed by an earlier
  // OnQuit gives null and is skipped.
  for (auto& ref : all)
    if (Component* c = ref.Get()) c->OnQuit();
  for (auto& hook : quitHooks_) hook();
  TearDown();
}

// ---- instantiation --------------------------------------------------------------------------

SceneObject* Scene::CloneTree(const SceneObject& src, Transform* parent,
                              std::unordered_map<const Object*, Object*>& map,
                              const std::vector<SceneObject*>& originals) {
  // Uses the source's transform type, because CopyFields needs matching fields on both sides.
  SceneObject* o = CreateObject(src.name, parent, *src.transform().type());
  o->tag = src.tag;
  o->layer_ = src.layer_;
  // Written directly, without activation hooks; InstantiateImpl works out the hierarchy state once
  // the tree is complete.
  o->activeSelf_ = src.activeSelf_;
  CopyFields(src.transform(), o->transform());
  // CopyFields writes straight into the fields, so the transform has to be told that it changed.
  o->transform().MarkDirty();
  map.emplace(&src, o);
  map.emplace(&src.transform(), &o->transform());
  for (const auto& c : src.components_) {
    if (IsTransform(*c) || c->destroyed() || !c->type()) continue;
    // Hooks are suspended here, so OnCreate waits until the fields have been copied and references
    // re-pointed.
    Component* copy = o->AddComponent(*c->type());
    CopyFields(*c, *copy);
    map.emplace(c.get(), copy);
  }
  // Only what belonged to the original before copying started: cloning under a descendant of
  // the original adds the copy to that descendant's children.
  const std::vector<Transform*> children = src.transform().children();
  // Suppose A is cloned under its own child B. The copy A' becomes a child of B, so when B is
  // cloned in turn, its children include A'. A' is not in `originals` and is skipped; otherwise
  // the recursion would go on copying its own output.
  for (Transform* child : children) {
    SceneObject& so = child->sceneObject();
    if (!so.destroyed() && std::find(originals.begin(), originals.end(), &so) != originals.end())
      CloneTree(so, &o->transform(), map, originals);
  }
  return o;
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent, const Vec3& position,
                                const Quat& rotation) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

SceneObject* Scene::InstantiateImpl(const SceneObject& original, Transform* parent, const Vec3* position,
                                    const Quat* rotation) {
  // Holds hooks back until the copy is placed and its references are right, so that OnCreate does
  // not see a half-built tree.
  ++hooksSuspended_;
  std::unordered_map<const Object*, Object*> map;
  map.reserve(64);
  std::vector<SceneObject*> originals;
  CollectSubtree(const_cast<SceneObject&>(original), originals);
  SceneObject* root = CloneTree(original, parent, map, originals);
  if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
  // Re-point references into the copied tree at the copies; references outside stay.
  auto repoint = [&map](RefBase& ref, const RefTypeInfo&) {
    // A null reference has no entry in the map and stays null.
    if (auto it = map.find(ref.GetObject()); it != map.end()) ref.SetObject(it->second);
  };
  RefWalker walker(repoint);
  for (auto& [src, dst] : map)
    if (auto* c = dynamic_cast<Component*>(dst)) c->Reflect(walker);
  --hooksSuspended_;
  root->UpdateActiveInHierarchy();
  // Does nothing if an outer SuspendHooks still holds; that caller then has to refresh the root
  // itself.
  RefreshActivation(*root);
  return root;
}

// ---- systems --------------------------------------------------------------------------------

void Scene::AddSystem(std::type_index type, std::unique_ptr<SceneSystem> system) {
  SceneSystem* raw = system.get();
  systemIndex_.emplace(type, raw);
  // Systems of equal order stay in order of creation: with orders 10, 20, 20, a new 20 goes last
  // and a new 15 goes second. Inserting moves the owning pointers, not the systems, so the index
  // stays valid.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), raw->order(),
                             [](int order, const auto& s) { return order < s->order(); });
  systems_.insert(at, std::move(system));
}

// ---- scheduling -----------------------------------------------------------------------------

void Scene::ScheduleDelayed(Component& owner, float delay, std::function<void()> fn, bool realTime) {
  // The due time is absolute on the chosen clock. Game time stands still at time scale 0, so such
  // a callback waits out a pause, while a real-time one does not.
  const double now = realTime ? Time::unscaledTime() : Time::time();
  delayed_.push_back({Ref<Component>(&owner), now + static_cast<double>(delay), Time::frameCount(), realTime,
                      std::move(fn)});
}

void Scene::ScheduleRepeating(Component& owner, float delay, float interval, std::function<void()> fn) {
  repeating_.push_back(
      {Ref<Component>(&owner), Time::time() + static_cast<double>(delay), interval, std::move(fn)});
}

void Scene::ScheduleRoutine(Component& owner, std::function<bool()> step) {
  routines_.push_back({Ref<Component>(&owner), Time::frameCount(), std::move(step)});
}

void Scene::CancelRepeating(Component& owner) {
  std::erase_if(repeating_, [&owner](const Repeating& r) { return r.owner.Get() == &owner; });
}

// Covers delayed callbacks as well as routines, but not repeating timers.
void Scene::DropRoutines(Component& owner) {
  if (!delayed_.empty())
    std::erase_if(delayed_, [&owner](const Delayed& d) { return d.owner.Get() == &owner; });
  if (!routines_.empty())
    std::erase_if(routines_, [&owner](const Routine& r) { return r.owner.Get() == &owner; });
}

void Scene::RunScheduled() {
  const long frame = Time::frameCount();
  // Delayed callbacks: take the ready ones out first, so that callbacks may schedule or drop others.
  if (!delayed_.empty()) {
    std::vector<Delayed> ready;
    std::erase_if(delayed_, [&](Delayed& d) {
      Component* c = d.owner.Get();
      if (!c) return true;
      const double now = d.realTime ? Time::unscaledTime() : Time::time();
      // A callback waits for a later frame even with no delay. One scheduled at time 10.0 in frame
      // 100 with a delay of 0.5 runs in the first frame after 100 whose time reaches 10.5.
      if (frame > d.startFrame && now >= d.due) {
        ready.push_back(std::move(d));
        return true;
      }
      return false;
    });
    for (auto& d : ready) {
      // Checked again because an earlier callback in this batch may have destroyed or disabled the
      // owner; the callback is then lost, not postponed.
      Component* c = d.owner.Get();
      if (c && c->isActiveAndEnabled()) d.fn();
    }
  }
  if (!routines_.empty()) {
    // Moved out so that a step may schedule new routines without disturbing this loop. A step
    // returns true when it is finished.
    std::vector<Routine> running = std::move(routines_);
    routines_.clear();
    std::vector<Routine> kept;
    for (auto& r : running) {
      Component* c = r.owner.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (frame <= r.startFrame) {
        kept.push_back(std::move(r));
        continue;
      }
      // Drops made by the step itself land in routines_ (new ones) only; check again after.
      if (!r.step()) kept.push_back(std::move(r));
    }
    // New routines go behind the older ones, which keeps the order of scheduling.
    for (auto& r : routines_) kept.push_back(std::move(r));
    routines_ = std::move(kept);
    // A component deactivated during a step must lose the routines kept above.
    std::erase_if(routines_, [](const Routine& r) {
      Component* c = r.owner.Get();
      return !c || !c->isActiveAndEnabled();
    });
  }
  if (!repeating_.empty()) {
    const double now = Time::time();
    // Timers added by callbacks lie beyond this count and wait for the next frame; the second
    // bound covers callbacks that cancel timers and shrink the list.
    const std::size_t count = repeating_.size();
    for (std::size_t i = 0; i < count && i < repeating_.size(); ++i) {
      int guard = 0;
      // Catches up on missed intervals: due at 1.0 with an interval of 0.25, a frame at 1.6 calls
      // three times and leaves 1.75 due. The guard limits this to 100 passes per timer and frame.
      while (i < repeating_.size() && now >= repeating_[i].due && guard++ < 100) {
        Repeating& r = repeating_[i];
        // Advanced before the callback, because `r` may be gone afterwards. Stepping from the old
        // due time, not from now, keeps the rhythm, and an interval of zero or less still moves
        // forward a little.
        r.due += r.interval > 0 ? r.interval : 1e-6;
        Component* c = r.owner.Get();
        if (!c) break;
        if (!c->isActiveAndEnabled()) continue;  // paused while inactive; keeps its schedule
        auto fn = r.fn;                          // the callback may cancel (erase) this timer
        fn();
      }
    }
    std::erase_if(repeating_, [](const Repeating& r) { return !r.owner; });
  }
}

// ---- the frame ------------------------------------------------------------------------------

void Scene::RebuildOrder() {
  fixedOrder_.clear();
  updateOrder_.clear();
  lateOrder_.clear();
  drawnOrder_.clear();
  // Inactive components are listed too; ForEachRunnable checks their state at each call, so
  // enabling one needs no rebuild.
  FindFirst([this](const SceneObject& o) {
    for (const auto& c : o.components_) {
      const ComponentType* t = c->type();
      if (!t || t->isTransform) continue;
      if (t->hasFixedUpdate) fixedOrder_.push_back(c.get());
      if (t->hasUpdate) updateOrder_.push_back(c.get());
      if (t->hasLateUpdate) lateOrder_.push_back(c.get());
      if (t->drawn) drawnOrder_.push_back(c.get());
    }
    return false;  // on to the next object: every one is visited
  });
  orderDirty_ = drawnDirty_ = false;
}

const std::vector<Component*>& Scene::drawnComponents() {
  // Made alone, without the hook lists: a phase may be walking those.
  if (drawnDirty_) {
    drawnOrder_.clear();
    FindFirst([this](const SceneObject& o) {
      for (const auto& c : o.components_)
        if (c->type() && c->type()->drawn) drawnOrder_.push_back(c.get());
      return false;
    });
    // orderDirty_ is left alone, so the hook lists are still rebuilt before the next phase that
    // needs them.
    drawnDirty_ = false;
  }
  return drawnOrder_;
}

template <class Fn>
void Scene::ForEachSystem(Fn&& fn) {
  // A hook may create a system, which inserts into systems_ by order: the phase walks the list
  // as it stood when the phase began, and a new system joins at the next phase. The list is
  // kept as a member so that its buffer is reused; a phase run from inside another phase (a
  // system stepping the scene) takes a copy of its own instead.
  if (systemsRunning_) {
    std::vector<SceneSystem*> copy;
    for (auto& s : systems_) copy.push_back(s.get());
    for (SceneSystem* s : copy) fn(*s);
    return;
  }
  systemsRunning_ = true;
  phaseSystems_.clear();
  for (auto& s : systems_) phaseSystems_.push_back(s.get());
  for (SceneSystem* s : phaseSystems_) fn(*s);
  systemsRunning_ = false;
}

template <class Fn>
void Scene::ForEachRunnable(const std::vector<Component*>& list, Fn&& fn) {
  // While this is above zero, DestroyImmediate falls back to the deferred Destroy.
  ++iterating_;
  // The lists are rebuilt only between phases and nothing is freed before phase 9, so the
  // pointers stay valid; components added meanwhile join at the next phase after their start.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->started_ && c->isActiveAndEnabled()) fn(*c);
  }
  --iterating_;
}

void Scene::RunStarts() {
  if (startQueue_.empty()) return;
  // Moved out, so components enabled by an OnStart are queued for the next frame.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  ++iterating_;
  for (auto& ref : queue) {
    Component* c = ref.Get();
    if (!c) continue;
    // Cleared before the checks, so that a component skipped here can be queued again.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again on its next enable
    c->started_ = true;
    c->OnStart();
  }
  --iterating_;
}

void Scene::Frame(float unscaledDeltaTime) {
  if (dormant() || tornDown_) return;
  Time::State& t = Time::s_;
  ++t.frameCount;
  t.unscaledDeltaTime = unscaledDeltaTime;
  t.unscaledTime += unscaledDeltaTime;
  // The cap comes before the scale, so a long hitch is cut short in game time while the unscaled
  // clock counts it in full.
  t.deltaTime = std::min(unscaledDeltaTime, Time::kMaximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  Input::BeginFrame();

  RunStarts();  // 1

  if (t.timeScale > 0) {  // 2
    // The remainder carries over: with steps of 0.02, a frame of 0.05 runs two steps and keeps
    // 0.01, and the next such frame runs three. fixedDeltaTime must be above zero, or the loop
    // would not end.
    fixedAccumulator_ += t.deltaTime;
    // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
    while (fixedAccumulator_ + 1e-6 >= t.fixedDeltaTime) {
      fixedAccumulator_ -= t.fixedDeltaTime;
      t.fixedTime += t.fixedDeltaTime;
      t.inFixedStep = true;
      // Checked inside the loop, since the previous step may have changed the tree.
      if (orderDirty_) RebuildOrder();
      ForEachRunnable(fixedOrder_, [](Component& c) { c.OnFixedUpdate(); });
      ForEachSystem([&](SceneSystem& s) { s.FixedStep(t.fixedDeltaTime); });
      t.inFixedStep = false;
    }
  }

  ForEachSystem([](SceneSystem& s) { s.Input(); });  // 3

  if (orderDirty_) RebuildOrder();  // 4
  ForEachRunnable(updateOrder_, [](Component& c) { c.OnUpdate(); });

  RunScheduled();  // 5

  ForEachSystem([&](SceneSystem& s) { s.Animate(t.deltaTime, t.unscaledDeltaTime); });  // 6

  if (orderDirty_) RebuildOrder();  // 7
  ForEachRunnable(lateOrder_, [](Component& c) { c.OnLateUpdate(); });
  ForEachSystem([](SceneSystem& s) { s.LateUpdate(); });

  ForEachSystem([](SceneSystem& s) { s.Render(); });  // 8

  // Runs once the component phases and rendering are over, so no list is being walked; EndFrame
  // then sees the scene after the flush.
  FlushDestroyed();  // 9
  ForEachSystem([](SceneSystem& s) { s.EndFrame(); });
  Input::EndFrame();
}

}  // namespace platform
