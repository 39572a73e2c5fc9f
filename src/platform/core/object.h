#pragma once
// Object identity and weak handles. Every scene object and component has a slot in the object
// registry; a Ref<T> is the slot index plus the generation it was taken at, so it reads as empty
// once the target is gone, without ever touching freed memory.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Object;

/// The process-wide table of live objects (index plus generation, as in a slot map).
class ObjectRegistry {
 public:
  struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(const Handle&, const Handle&) = default;
  };

  static Handle Add(Object* object);
  static void Remove(Handle handle);
  /// The object, or nullptr when the handle is empty or its object has been released.
  static Object* Get(Handle handle) {
    auto& s = Slots();
    if (handle.index >= s.size()) return nullptr;
    const Slot& slot = s[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  static std::size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays unused
    return slots;
  }
  static std::vector<std::uint32_t>& FreeList() {
    static std::vector<std::uint32_t> list;
    return list;
  }
};

/// Base of everything a Ref can point at.
class Object {
 public:
  Object() : handle_(ObjectRegistry::Add(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { ObjectRegistry::Remove(handle_); }

  ObjectRegistry::Handle handle() const { return handle_; }
  /// Marked by Destroy; the object is released at the end of the frame.
  bool destroyed() const { return destroyed_; }

 protected:
  bool destroyed_ = false;
  friend class Scene;

 private:
  ObjectRegistry::Handle handle_;
};

/// Untyped part of Ref<T>; reflection and re-pointing work on this.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : handle_(o ? o->handle() : ObjectRegistry::Handle{}) {}

  Object* GetObject() const { return ObjectRegistry::Get(handle_); }
  /// Any object: the typed reads of Ref<T> check that it is a T.
  void SetObject(const Object* o) {
    handle_ = o ? o->handle() : ObjectRegistry::Handle{};
    typeChecked_ = false;
  }
  void Reset() { SetObject(nullptr); }
  ObjectRegistry::Handle handle() const { return handle_; }
  /// The liveness test: false when empty or when the target has been released.
  explicit operator bool() const { return GetObject() != nullptr; }

 protected:
  ObjectRegistry::Handle handle_{};
  // The target of handle_ has been seen to be of the Ref's type. An object keeps its type for its
  // whole life and a handle never names another object, so one check holds until re-pointing.
  mutable bool typeChecked_ = false;
};

/// A weak, typed handle to a scene object or component. A target of another type (set through
/// RefBase, as reflection does) reads as empty, like a released one.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(static_cast<const Object*>(target)) { typeChecked_ = true; }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  /// The target, or nullptr when it is released or not a T. Valid for the duration of the
  /// current call only.
  T* Get() const {
    Object* o = GetObject();
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, Object>) {
      return o;
    } else {
      if (typeChecked_) return static_cast<T*>(o);
      T* typed = dynamic_cast<T*>(o);
      typeChecked_ = typed != nullptr;
      return typed;
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  /// Live and of type T.
  explicit operator bool() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

/// True when `r` points at a live object (reads naturally at call sites: `if (Alive(game))`).
inline bool Alive(const RefBase& r) {
  return static_cast<bool>(r);
}

}  // namespace platform
