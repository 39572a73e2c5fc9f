#pragma once
// SceneObject: a named node of the scene that owns its components and always has a transform.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

class SceneObject : public Object {
 public:
  ~SceneObject() override;

  std::string name;
  std::string tag = "Untagged";

  Scene& scene() const { return *scene_; }
  Transform& transform() const { return *transform_; }

  /// Layer 0 to 31 (values outside are clamped).
  int layer() const { return layer_; }
  void SetLayer(int layer);
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating runs the enable hooks (and on a first activation the creation hooks) of the
  /// subtree's components; deactivating runs their disable hooks and drops their delayed callbacks.
  void SetActive(bool active);

  SceneObject* parent() const;

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(ComponentRegistry::Register<T>()));
  }
  Component* AddComponent(const ComponentType& type);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
  }
  /// First T on this object or a descendant, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_->children())
      if (T* t = c->sceneObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  /// First T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  /// A descendant by "/"-separated path of names, or nullptr.
  SceneObject* Find(std::string_view path) const;

 private:
  friend class Scene;
  friend class Component;
  explicit SceneObject(Scene& scene) : scene_(&scene) {}

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* c : transform_->children()) c->sceneObject().CollectInChildren(out, includeInactive);
  }
  void UpdateActiveInHierarchy();

  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
};

inline Transform& Component::transform() const {
  STRANDSAUR_ASSERT(owner_ != nullptr, "a component without an object has no transform");
  return owner_->transform();
}
inline Scene& Component::scene() const {
  STRANDSAUR_ASSERT(owner_ != nullptr, "a component without an object has no scene");
  return owner_->scene();
}
// Inline: ray casts ask it of every candidate hit.
inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

}  // namespace platform
