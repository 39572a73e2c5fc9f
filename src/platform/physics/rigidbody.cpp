/*
 * Puts a game-facing interface over a btRigidBody that is created on first need. Velocities go
 * straight to that body, while forces and move targets gather in members until the next physics
 * step. Placement is written to the object's transform first, then synchronised with the world.
 * OnEnable registers with the scene's PhysicsWorld, and world_ is set only while registered.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/scene.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"

namespace platform {

// Defined here because the header only forward-declares the Bullet types held by its unique_ptr
// members.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->Unregister(*this);
}

void Rigidbody::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "mass", mass);
  Field(v, "drag", drag);
  Field(v, "angularDrag", angularDrag);
  Field(v, "useGravity", useGravity);
  Field(v, "isKinematic", isKinematic);
  Field(v, "constraints", constraints);
}

btRigidBody& Rigidbody::Body() {
  if (!body_) {
    // The shape is set when the world builds the body from its colliders.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
    body_ = std::make_unique<btRigidBody>(info);
    // Ray casts check the user index before casting this pointer back to a Rigidbody.
    body_->setUserPointer(this);
    body_->setUserIndex(kUserBody);
    body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
  }
  return *body_;
}

void Rigidbody::OnEnable() {
  scene().System<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(*this);
}

Vec3 Rigidbody::velocity() const {
  return body_ ? ToGlm(body_->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (isKinematic) return;
  Body().setLinearVelocity(ToBt(v * LinearFactor(constraints)));
  // Body() has just ensured that body_ exists; a sleeping body must wake to act on the new
  // velocity.
  body_->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (isKinematic) return;
  Body().setAngularVelocity(ToBt(w * AngularFactor(constraints)));
  body_->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  // The floor keeps the Impulse division finite at zero mass. With mass 2, an impulse of 6 adds 3
  // m/s and an acceleration of 6 adds 12 N.
  const float m = mass < 1e-7f ? 1e-7f : mass;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * m;
      break;
    case ForceMode::Impulse:
      velocityChange_ += force / m;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
}

void Rigidbody::MovePosition(const Vec3& p) {
  hasMoveTarget_ = true;
  moveTarget_ = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
  hasRotationTarget_ = true;
  rotationTarget_ = glm::normalize(q);
}

Vec3 Rigidbody::position() const {
  if (world_) world_->SyncTransforms();  // a transform moved since the step shows at once
  if (!inWorld_) return transform().position();
  const btTransform& t = body_->getWorldTransform();
  // Bullet's origin is the centre of mass, so the rotated offset comes off: origin (0,3,0) with
  // com_ (0,1,0), unrotated, gives (0,2,0).
  return ToGlm(t.getOrigin()) - ToGlm(t.getRotation()) * com_;
}

Quat Rigidbody::rotation() const {
  if (world_) world_->SyncTransforms();
  if (!inWorld_) return transform().rotation();
  return ToGlm(body_->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const Vec3& p) {
  transform().SetPosition(p);
  if (world_) world_->SyncTransforms();
}

void Rigidbody::SetRotation(const Quat& q) {
  transform().SetRotation(q);
  if (world_) world_->SyncTransforms();
}

bool Rigidbody::IsSleeping() const {
  // Testing inWorld_ first avoids dereferencing a body not yet created.
  return inWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (body_) body_->activate(true);
}

}  // namespace platform
