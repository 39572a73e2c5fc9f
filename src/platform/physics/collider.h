#pragma once
// Colliders: the shapes that the physics world collides, fires triggers with and casts rays at.
//
// A collider belongs to the nearest active Rigidbody on its own object or an ancestor: all the
// solid colliders of one body form one compound shape. A collider with no body above it is
// static; it follows its transform whenever something moves it (a tween, game code).
// A trigger (`isTrigger`) collides with nothing and reports overlaps instead (OnTriggerEnter, see
// PhysicsWorld). Disabled colliders and colliders of inactive objects take no part in anything.
// Moves reach the physics world at the next physics step or ray cast. A change of its fields
// reaches it when the collider is next enabled or moved, or at once after FieldsChanged(): the
// world does not poll the fields of colliders that stay where they are.
//
// Sizes are in metres in the object's local space; the transform's scale applies.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btCollisionShape;
class btCollisionObject;

namespace platform {

class PhysicsWorld;
class Rigidbody;

/// The shape of a collider, unscaled (fields) or scaled (what the physics world builds).
struct ColliderShape {
  enum class Kind : std::uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  /// Box: full size. Sphere: (radius, 0, 0). Capsule: (radius, total height, 0).
  Vec3 size{0, 0, 0};
  /// Capsule: the axis of its length, 0 X, 1 Y, 2 Z.
  int axis = 1;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;

  /// The shape under a world scale (absolute values are used; negative scales mirror nothing).
  ColliderShape Scaled(const Vec3& scale) const;
};

class Collider : public Component {
 public:
  /// The name reference fields of any collider type report; not a type that content creates.
  static constexpr const char* kTypeName = "Collider";
  Collider();
  ~Collider() override;

  /// Centre of the shape in the object's local space.
  Vec3 center{0, 0, 0};
  bool isTrigger = false;

  void Reflect(FieldVisitor& v) override;

  /// The body this collider belongs to, or nullptr for a static collider (valid for this call).
  Rigidbody* attachedRigidbody() const { return body_; }
  bool CompareTag(std::string_view tag) const;

  /// The unscaled shape described by the fields.
  virtual ColliderShape LocalShape() const = 0;
  /// Code that changes a field of an enabled collider calls this so that the next physics step
  /// or ray cast applies it.
  void FieldsChanged();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class RayQuery;

  enum class Home : std::uint8_t { None, Static, BodySolid, BodyTrigger };

  PhysicsWorld* world_ = nullptr;  // set while registered
  Rigidbody* body_ = nullptr;      // while homed in a body
  Home home_ = Home::None;
  bool pending_ = false;      // waits for the world to find its home
  bool moveQueued_ = false;   // in the world's list of moved colliders
  std::size_t index_ = 0;     // in the world's list of colliders
  std::uint64_t serial_ = 0;  // registration order: orders trigger events, names pairs
  std::uint64_t seenVersion_ = 0;
  // What the built shape was made from; a difference means rebuild.
  ColliderShape appliedLocal_{};
  Vec3 appliedCenter_{0, 0, 0};
  bool appliedTrigger_ = false;
  ColliderShape scaled_{};
  // Placement relative to the owning body's origin (position and rotation, body scale applied).
  Vec3 relPosition_{0, 0, 0};
  Quat relRotation_{1, 0, 0, 0};
  int childIndex_ = -1;  // in the body's compound shape
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // static colliders and triggers
};

/// A box of `size` metres.
class BoxCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  Vec3 size{1, 1, 1};
  void Reflect(FieldVisitor& v) override;
  ColliderShape LocalShape() const override { return {ColliderShape::Kind::Box, size, 1}; }
  /// Whether the world point lies above or below the box's top face (its x and z in the box's
  /// own axes within the box, whatever its height).
  bool FootprintContains(const Vec3& world) const;
};

/// A sphere of `radius` metres; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  float radius = 0.5f;
  void Reflect(FieldVisitor& v) override;
  ColliderShape LocalShape() const override { return {ColliderShape::Kind::Sphere, {radius, 0, 0}, 1}; }
};

/// A capsule `height` metres long end to end (never shorter than its diameter) along the
/// local axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider final : public Collider {
 public:
  static constexpr const char* kTypeName = "CapsuleCollider";
  float radius = 0.5f;
  float height = 2.0f;
  std::int32_t direction = 1;
  void Reflect(FieldVisitor& v) override;
  ColliderShape LocalShape() const override {
    return {
        ColliderShape::Kind::Capsule, {radius, height, 0}, direction < 0 || direction > 2 ? 1 : direction};
  }
};

}  // namespace platform
