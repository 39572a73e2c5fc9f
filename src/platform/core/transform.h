#pragma once
// Transform: placement of a scene object and its place in the hierarchy. Every scene object has
// exactly one (a RectTransform, from the interface module, for interface objects).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

enum class Space { World, Self };

class Transform;

/// Hears, as it happens, every change of a watched transform's world placement: its own move or
/// an ancestor's. The physics world watches its colliders' transforms, so that a step visits
/// only what moved instead of asking every collider.
class TransformWatcher {
 public:
  virtual void OnTransformMoved(Transform& moved) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform : public Component {
 public:
  static constexpr const char* kTypeName = "Transform";
  ~Transform() override = default;

  void Reflect(FieldVisitor& v) override;

  // ---- local placement, relative to the parent ----
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  // ---- world placement ----
  Vec3 position() const { return Vec3(localToWorld()[3]); }
  Quat rotation() const;
  /// World scale, ignoring any skew from rotated non-uniform parents.
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * axis::kForward; }
  Vec3 right() const { return rotation() * axis::kRight; }
  Vec3 up() const { return rotation() * axis::kUp; }

  /// Rotates by Euler degrees (Z, X, Y) about the local axes (Space::Self) or the world axes.
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Translate(const Vec3& delta, Space relativeTo = Space::Self);

  /// Cached; recomputed after a change to this transform or an ancestor.
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  /// Moves this transform under `parent` (nullptr: a root of the scene), at the end of its
  /// children. With keepWorld the world placement is kept; otherwise the local one is.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  /// A descendant by a "/"-separated path of names ("Body/Head"), or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  /// Increases whenever the world placement of this transform may have changed (its own or an
  /// ancestor's). Physics compares it with the value it saw last to push moved colliders.
  std::uint64_t worldVersion() const { return version_; }
  /// The newest worldVersion() handed to any transform: while it stays the same, no transform
  /// anywhere has moved (lets physics skip its scan before a ray cast).
  static std::uint64_t latestWorldVersion() { return versionCounter_; }

  /// The one watcher of this transform (nullptr: none); it must stop watching before it goes.
  /// Copies of the object are not watched.
  void SetWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
  TransformWatcher* watcher() const { return watcher_; }

 protected:
  /// Interface transforms recompute their rectangle here. Also called, on the whole subtree,
  /// when the transform changes place among its siblings (the world placement stays): the
  /// interface draws in that order.
  virtual void OnPlacementChanged() {}

 private:
  friend class Scene;
  friend class SceneObject;
  void MarkDirty();
  void NotifyOrderChanged();
  void Detach();

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1.0f};
  mutable bool dirty_ = true;
  // Unique from the start: a kept copy of a placement (the renderer's boxes) is keyed by the
  // transform's address and version, and a new transform may take a destroyed one's address.
  std::uint64_t version_ = ++versionCounter_;
  TransformWatcher* watcher_ = nullptr;
  static inline std::uint64_t versionCounter_ = 1;
};

}  // namespace platform
