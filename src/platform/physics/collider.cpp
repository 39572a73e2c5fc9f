/*
 * Scales collider shapes, ties colliders to the physics world and visits their authored fields,
 * the base class's before a subclass's own. OnEnable registers a collider with the scene's
 * PhysicsWorld, which sets world_. FieldsChanged, OnDisable and the destructor reach the world
 * through that pointer and do nothing while it is null.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_world.h"

namespace platform {

ColliderShape ColliderShape::Scaled(const Vec3& scale) const {
  const Vec3 s = glm::abs(scale);
  ColliderShape out = *this;
  switch (kind) {
    case Kind::Box:
      out.size = glm::abs(size) * s;
      break;
    case Kind::Sphere:
      out.size = {std::abs(size.x) * std::max({s.x, s.y, s.z}), 0, 0};
      break;
    case Kind::Capsule: {
      // Radius 0.5 and height 2 along Y under scale (3, 1, 1): the radius grows to 1.5 and the
      // height is raised from 2 to 3, the new diameter, so the two caps still fit.
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float radius = std::abs(size.x) * across;
      out.size = {radius, std::max(std::abs(size.y) * along, 2 * radius), 0};
      break;
    }
  }
  return out;
}

Collider::Collider() = default;

Collider::~Collider() {
  // Unregister clears world_, so this does nothing after an OnDisable.
  if (world_) world_->Unregister(*this);
}

void Collider::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "isTrigger", isTrigger);
  Field(v, "center", center);
}

bool Collider::CompareTag(std::string_view tag) const {
  return sceneObject().CompareTag(tag);
}

void Collider::OnEnable() {
  scene().System<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Collider::FieldsChanged() {
  if (world_) world_->QueueCollider(*this);
}

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  Field(v, "size", size);
}

bool BoxCollider::FootprintContains(const Vec3& world) const {
  const Vec3 local = transform().InverseTransformPoint(world) - center;
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.z) <= size.z * 0.5f;
}

void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  Field(v, "radius", radius);
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  Field(v, "radius", radius);
  Field(v, "height", height);
  Field(v, "direction", direction);
}

}  // namespace platform
