#pragma once
// Rigidbody: makes its object move under physics. The colliders on its object and on its
// children (down to the next Rigidbody) form its shape; its centre of mass is the mean of their
// centres. Every physics step (after every OnFixedUpdate) the world pushes transforms that game
// code moved, steps, then writes the placement of every moving body back to its transform.
//
// Units: metres, seconds, kilograms; angular values in radians per second about world axes.
// Authored fields may be changed at any time; they apply at the next physics step.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

class btRigidBody;
class btCompoundShape;

namespace platform {

class Collider;
class PhysicsWorld;

/// How AddForce treats its vector.
enum class ForceMode : std::int32_t {
  Force,           ///< newtons, over the next step (mass matters)
  Acceleration,    ///< metres per second squared, over the next step (mass ignored)
  Impulse,         ///< newton-seconds, at once (mass matters)
  VelocityChange,  ///< metres per second, at once (mass ignored)
};
template <>
struct EnumNames<ForceMode> {
  static constexpr EnumEntry entries[] = {
      {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
};

/// Flags of Rigidbody::constraints, about world axes. Authored as their integer sum (112 freezes
/// every rotation).
enum class RigidbodyConstraints : std::int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) ==
         static_cast<std::int32_t>(flag);
}
inline void Field(FieldVisitor& v, const char* n, RigidbodyConstraints& c) {
  v.Visit({n, FieldKind::Int, &c});
}

class Rigidbody final : public Component {
 public:
  static constexpr const char* kTypeName = "Rigidbody";
  Rigidbody();
  ~Rigidbody() override;

  float mass = 1.0f;          ///< kilograms (at least 1e-7)
  float drag = 0.0f;          ///< each step the velocity is divided by (1 + drag * dt)
  float angularDrag = 0.05f;  ///< the same for the angular velocity
  bool useGravity = true;
  /// Moved only by its transform and MovePosition / MoveRotation; forces and gravity do nothing,
  /// but it still pushes dynamic bodies and fires triggers.
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  void Reflect(FieldVisitor& v) override;

  Vec3 velocity() const;
  /// Frozen position axes keep their component at 0.
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  /// Applied at the next physics step (ignored while kinematic). See ForceMode for units.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  /// Moves the body to `position` during the next physics step: it sweeps there through its
  /// velocity, so walls stop it, and gravity and its own velocity keep acting on top. A
  /// kinematic body is placed exactly.
  void MovePosition(const Vec3& position);
  /// Turns the body to `rotation` (world) at the next physics step, about its object's origin.
  void MoveRotation(const Quat& rotation);

  /// World placement of the body's object, as the physics world has it now.
  Vec3 position() const;
  Quat rotation() const;
  /// Places the body at once (a teleport: the velocity is kept).
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class RayQuery;

  btRigidBody& Body();

  PhysicsWorld* world_ = nullptr;  // set while registered
  std::size_t index_ = 0;          // in the world's list of bodies
  bool inWorld_ = false;           // added to the Bullet world (with a built shape)
  bool shapeDirty_ = true;
  bool compound_ = false;  // the shape is compound_ rather than one collider's shape
  std::uint64_t seenVersion_ = 0;
  Vec3 com_{0, 0, 0};  // centre of mass in the object's frame (position and rotation only)
  std::vector<Collider*> solids_;
  std::vector<Collider*> triggers_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compoundShape_;

  // Values last handed to Bullet.
  float appliedMass_ = -1;
  float appliedDrag_ = -1, appliedAngularDrag_ = -1, appliedStep_ = -1;
  bool appliedGravity_ = true;
  bool appliedKinematic_ = false;
  RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
  bool constraintsApplied_ = false;

  // Requests for the next step.
  Vec3 force_{0, 0, 0};           // newtons
  Vec3 velocityChange_{0, 0, 0};  // metres per second
  bool hasMoveTarget_ = false, hasRotationTarget_ = false;
  Vec3 moveTarget_{0, 0, 0};
  Quat rotationTarget_{1, 0, 0, 0};
  // The sweep velocity added for MovePosition during the current step.
  Vec3 moveVelocity_{0, 0, 0};
  Vec3 velocityBeforeMove_{0, 0, 0};
  bool moving_ = false;
  bool awakeBefore_ = false;  // awake when the current step began
};

}  // namespace platform
