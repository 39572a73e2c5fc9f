/*
 * Keeps each transform's placement relative to its parent and derives the world placement from it
 * on demand. The setters write local fields and end in MarkDirty, which stamps new versions and
 * flags the whole subtree, so that localToWorld rebuilds and caches a matrix at the next read.
 * World setters first convert into the space of the parent as it stands at the time of the call.
 * Changes of parent keep parent_ in step with the parent's child list or, for a root, the scene's
 * root list.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

void Transform::Reflect(FieldVisitor& v) {
  // Placement is written by the object's own keys in content; the transform has no `enabled`.
  Field(v, "localPosition", localPosition_);
  Field(v, "localRotation", localRotation_);
  Field(v, "localScale", localScale_);
}

void Transform::MarkDirty() {
  // The walk enters children that are already dirty too: watchers and version readers must learn
  // of every move, not just the first since the matrix was read.
  version_ = ++versionCounter_;
  // Set before the hook and the watcher run, so that either may read this transform's new matrix.
  // The children are not flagged yet at that point.
  dirty_ = true;
  OnPlacementChanged();
  if (watcher_) watcher_->OnTransformMoved(*this);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    // Scales first, then rotates, then translates: with scale 2, no rotation and position (5, 0,
    // 0), the point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  // One call for both changes, so the subtree is walked and the watcher told once.
  MarkDirty();
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
  const Quat delta = QuatFromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * rotation());
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
  // A Self delta is rotated but not scaled, so its length is in world units.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Detach() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  } else {
    scene().RemoveRoot(&sceneObject());
  }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) {
    return;
  }
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
  // Each scene keeps its own roots, updates and destruction queue: a child in another scene than
  // its parent's would be updated, drawn and freed by the wrong one. Instantiate copies across.
  STRANDSAUR_ASSERT(!parent || &parent->scene() == &scene(),
                    "Transform::SetParent: a parent in another scene");
  // Read before Detach clears parent_, since rotation and lossyScale walk the parent chain.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  Detach();
  parent_ = parent;
  if (parent)
    parent->children_.push_back(this);
  else
    scene().AddRoot(&sceneObject());
  if (keepWorld) {
    if (parent) {
      localPosition_ = parent->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      const Vec3 ps = parent->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3; an axis the parent flattens to 0
      // gets 0 instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed without keepWorld too: the same local values under another parent give another world
  // placement.
  MarkDirty();
  scene().OnHierarchyChanged(sceneObject());
}

namespace {
template <class List, class T>
int IndexIn(const List& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}
}  // namespace

int Transform::GetSiblingIndex() const {
  return parent_ ? IndexIn(parent_->children_, this) : IndexIn(scene().roots(), &sceneObject());
}

void Transform::NotifyOrderChanged() {
  OnPlacementChanged();
  for (Transform* c : children_) c->NotifyOrderChanged();
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    scene().SetRootIndex(&sceneObject(), index);
    NotifyOrderChanged();
    return;
  }
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C. Larger
  // values, such as that of SetAsLastSibling, clamp to the end.
  const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(sib.size())));
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), this);
  NotifyOrderChanged();
  scene().OnHierarchyChanged(sceneObject());
}

// An empty path gives this transform itself. The first child of a matching name is taken without
// going back: "A/C" fails if the first A has no C, even when a second A has one.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : cur->children_)
      if (c->sceneObject().name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  // Starts at this transform, which therefore counts as its own child; a null ancestor gives
  // false.
  for (const Transform* p = this; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

}  // namespace platform
