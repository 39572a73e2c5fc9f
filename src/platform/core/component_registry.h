#pragma once
// The component registry: creates components by type name (content files, Instantiate) and
// knows each type's name. Types register on first AddComponent<T>() and through each module's
// Register...() function, which the content loader needs before it reads names.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace platform {

struct ComponentType {
  std::string name;
  std::type_index type;
  std::unique_ptr<Component> (*create)();
  /// True for Transform and its subclasses (exactly one per object, created with the object).
  bool isTransform = false;
  /// Which per-frame hooks the type overrides; the frame only visits components that have one.
  bool hasFixedUpdate = true;
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  /// The render phase reads components of this type (a `static constexpr bool kDrawn = true` in
  /// the class or a base): the scene keeps them in a list of their own (Scene::drawnComponents).
  bool drawn = false;
};

namespace detail {
// `&T::OnUpdate` has type `void (Component::*)()` exactly when no class between Component and T
// declares OnUpdate.
template <class T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
template <class T>
constexpr bool kOverridesFixedUpdate = !std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
template <class T>
constexpr bool kOverridesLateUpdate = !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
template <class T>
constexpr bool Drawn() {
  if constexpr (requires { T::kDrawn; })
    return T::kDrawn;
  else
    return false;
}
}  // namespace detail

class ComponentRegistry {
 public:
  template <class T>
  static const ComponentType& Register() {
    static const ComponentType& entry = Add(ComponentType{
        T::kTypeName, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); },
        std::is_base_of_v<Transform, T>, detail::kOverridesFixedUpdate<T>, detail::kOverridesUpdate<T>,
        detail::kOverridesLateUpdate<T>, detail::Drawn<T>()});
    return entry;
  }
  /// nullptr when no type of that name is registered.
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static std::vector<std::string> Names();

 private:
  static const ComponentType& Add(ComponentType type);
};

}  // namespace platform
