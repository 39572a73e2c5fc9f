#pragma once
// Field reflection. A component (or a nested record) lists its authored fields once:
//
//   void Reflect(FieldVisitor& v) override {
//     Field(v, "speed", speed);
//     Field(v, "target", target);   // a Ref<T>
//     Field(v, "colors", colors);   // a std::vector of anything listed here
//   }
//
// Loading, copying, re-pointing references, diagnostics and JSON text all go through this list.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class FieldVisitor;
class SceneObject;
class Transform;

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Vec4,
  Quat,
  Color,
  Enum,
  Ref,
  Asset,
  Array,
  Record
};

struct EnumEntry {
  std::string_view name;
  int value;
};
/// Name table of an enum: specialise EnumNames<E>::entries for every reflected enum.
template <class E>
struct EnumNames;

/// How a reference field resolves: to a scene object, its transform or one of its components.
struct RefTypeInfo {
  enum class Target { SceneObject, Transform, Component };
  const char* typeName;
  Target target;
  /// Whether `object` fits the field's type.
  bool (*Accepts)(Object* object);
};

/// The object a reference field of type `info` holds for scene object `o`: `o` itself, its
/// transform or its first component that fits; nullptr when it has none.
Object* ResolveRefTarget(const RefTypeInfo& info, SceneObject* o);
/// The scene object that is, or owns, `target`.
SceneObject* OwnerSceneObject(Object* target);

struct AssetTypeInfo {
  std::type_index type;
  const char* typeName;
};

/// Type-erased access to a std::vector field.
struct ArrayOps {
  std::size_t (*Size)(const void* vec);
  void (*Resize)(void* vec, std::size_t n);
  /// Visits element `i` as a field named by its index.
  void (*VisitElement)(void* vec, std::size_t i, FieldVisitor& v);
  /// Plain copy of the whole vector (references are re-pointed afterwards by a separate visit).
  void (*Assign)(void* dst, const void* src);
};

/// Type-erased access to a nested record (a struct with a Reflect(FieldVisitor&) member).
struct RecordOps {
  const char* typeName;
  void (*Reflect)(void* record, FieldVisitor& v);
  void (*Assign)(void* dst, const void* src);
};

/// One field as a visitor sees it. `ptr` points at the field's storage: bool, std::int32_t,
/// float, std::string, Vec2/3/4, Quat, Color, std::int32_t (enums), RefBase, AssetRefBase, the
/// std::vector (Array) or the record (Record).
struct FieldInfo {
  const char* name;
  FieldKind kind;
  void* ptr;
  std::span<const EnumEntry> enumEntries{};
  const RefTypeInfo* ref = nullptr;
  const AssetTypeInfo* asset = nullptr;
  const ArrayOps* array = nullptr;
  const RecordOps* record = nullptr;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const FieldInfo& field) = 0;
};

// ---- Field(v, name, value): one overload per kind -------------------------------------------

inline void Field(FieldVisitor& v, const char* n, bool& x) {
  v.Visit({n, FieldKind::Bool, &x});
}
inline void Field(FieldVisitor& v, const char* n, std::int32_t& x) {
  v.Visit({n, FieldKind::Int, &x});
}
inline void Field(FieldVisitor& v, const char* n, float& x) {
  v.Visit({n, FieldKind::Float, &x});
}
inline void Field(FieldVisitor& v, const char* n, std::string& x) {
  v.Visit({n, FieldKind::String, &x});
}
inline void Field(FieldVisitor& v, const char* n, Vec2& x) {
  v.Visit({n, FieldKind::Vec2, &x});
}
inline void Field(FieldVisitor& v, const char* n, Vec3& x) {
  v.Visit({n, FieldKind::Vec3, &x});
}
inline void Field(FieldVisitor& v, const char* n, Vec4& x) {
  v.Visit({n, FieldKind::Vec4, &x});
}
inline void Field(FieldVisitor& v, const char* n, Quat& x) {
  v.Visit({n, FieldKind::Quat, &x});
}
inline void Field(FieldVisitor& v, const char* n, Color& x) {
  v.Visit({n, FieldKind::Color, &x});
}

template <class E>
requires std::is_enum_v<E>
void Field(FieldVisitor& v, const char* n, E& x) {
  static_assert(sizeof(E) == sizeof(std::int32_t), "reflected enums are 32-bit");
  v.Visit({n, FieldKind::Enum, &x, std::span<const EnumEntry>(EnumNames<E>::entries)});
}

namespace detail {
template <class T>
concept HasTypeName = requires {
  T::kTypeName;
};
template <class T>
const char* RefTypeName() {
  if constexpr (HasTypeName<T>)
    return T::kTypeName;
  else
    return "Object";
}
template <class T>
bool RefAccepts(Object* target) {
  return dynamic_cast<T*>(target) != nullptr;
}
template <class T>
const RefTypeInfo* RefInfo() {
  using Target = RefTypeInfo::Target;
  constexpr Target kTarget = std::is_same_v<T, SceneObject> ? Target::SceneObject
                             : std::is_same_v<T, Transform> ? Target::Transform
                                                            : Target::Component;
  static const RefTypeInfo info{RefTypeName<T>(), kTarget, &RefAccepts<T>};
  return &info;
}
}  // namespace detail

template <class T>
void Field(FieldVisitor& v, const char* n, Ref<T>& x) {
  FieldInfo f{n, FieldKind::Ref, static_cast<RefBase*>(&x)};
  f.ref = detail::RefInfo<T>();
  v.Visit(f);
}

template <class T>
void Field(FieldVisitor& v, const char* n, AssetRef<T>& x) {
  static const AssetTypeInfo info{std::type_index(typeid(T)), T::kTypeName};
  FieldInfo f{n, FieldKind::Asset, static_cast<AssetRefBase*>(&x)};
  f.asset = &info;
  v.Visit(f);
}

template <class T>
concept Reflectable = requires(T& t, FieldVisitor& v) {
  t.Reflect(v);
};

template <Reflectable T>
void Field(FieldVisitor& v, const char* n, T& x) {
  static const RecordOps ops{detail::RefTypeName<T>(),
                             [](void* r, FieldVisitor& fv) { static_cast<T*>(r)->Reflect(fv); },
                             [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); }};
  FieldInfo f{n, FieldKind::Record, &x};
  f.record = &ops;
  v.Visit(f);
}

template <class T>
void Field(FieldVisitor& v, const char* n, std::vector<T>& x) {
  static const ArrayOps ops{[](const void* a) { return static_cast<const std::vector<T>*>(a)->size(); },
                            [](void* a, std::size_t size) { static_cast<std::vector<T>*>(a)->resize(size); },
                            [](void* a, std::size_t i, FieldVisitor& fv) {
                              auto& vec = *static_cast<std::vector<T>*>(a);
                              if constexpr (std::is_same_v<T, bool>) {
                                bool b = vec[i];
                                Field(fv, nullptr, b);
                                vec[i] = b;
                              } else {
                                Field(fv, nullptr, vec[i]);
                              }
                            },
                            [](void* d, const void* s) {
                              *static_cast<std::vector<T>*>(d) = *static_cast<const std::vector<T>*>(s);
                            }};
  FieldInfo f{n, FieldKind::Array, &x};
  f.array = &ops;
  v.Visit(f);
}

/// Calls `fn(RefBase&, const RefTypeInfo&)` for every reference reachable from a Reflect list,
/// inside arrays and records too.
template <class Fn>
class RefWalker final : public FieldVisitor {
 public:
  explicit RefWalker(Fn fn) : fn_(std::move(fn)) {}
  void Visit(const FieldInfo& f) override {
    switch (f.kind) {
      case FieldKind::Ref:
        fn_(*static_cast<RefBase*>(f.ptr), *f.ref);
        break;
      case FieldKind::Array: {
        const std::size_t n = f.array->Size(f.ptr);
        for (std::size_t i = 0; i < n; ++i) f.array->VisitElement(f.ptr, i, *this);
        break;
      }
      case FieldKind::Record:
        f.record->Reflect(f.ptr, *this);
        break;
      default:
        break;
    }
  }

 private:
  Fn fn_;
};

}  // namespace platform
