#include "platform/core/scene_object.h"

#include "platform/core/scene.h"

namespace platform {

SceneObject::~SceneObject() {
  // Components go first (they may still read their object in their destructors), transform last.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

SceneObject* SceneObject::parent() const {
  Transform* p = transform_->parent();
  return p ? &p->sceneObject() : nullptr;
}

Component* SceneObject::AddComponent(const ComponentType& type) {
  if (type.isTransform) return transform_;  // exactly one transform per object
  auto owned = type.create();
  Component* c = owned.get();
  c->owner_ = this;
  c->type_ = &type;
  components_.push_back(std::move(owned));
  scene_->OnComponentsChanged();
  scene_->RefreshComponent(*c);
  return c;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The flags of the whole subtree must be current before the scene refreshes its components,
  // because isActiveAndEnabled reads them.
  UpdateActiveInHierarchy();
  scene_->RefreshActivation(*this);
}

void SceneObject::SetLayer(int layer) {
  const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  // The renderer keeps what it knows of the layers until the drawn components change.
  if (clamped != layer_) scene_->OnDrawnStateChanged();
  layer_ = clamped;
}

void SceneObject::UpdateActiveInHierarchy() {
  const SceneObject* p = parent();
  const bool active = activeSelf_ && (!p || p->activeInHierarchy_);
  if (active != activeInHierarchy_) scene_->OnDrawnStateChanged();
  activeInHierarchy_ = active;
  for (Transform* c : transform_->children()) c->sceneObject().UpdateActiveInHierarchy();
}

SceneObject* SceneObject::Find(std::string_view path) const {
  Transform* t = transform_->Find(path);
  return t ? &t->sceneObject() : nullptr;
}

}  // namespace platform
