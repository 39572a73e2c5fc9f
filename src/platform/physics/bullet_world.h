#pragma once
// Internal to the physics library: the Bullet objects behind a PhysicsWorld and the conversions
// between our GLM values and Bullet's. Bullet does not care about handedness: positions and
// quaternions pass through unchanged, and both sides rotate vectors as q * v * q^-1.

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "platform/core/math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToGlm(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

/// Collision groups: which kinds of objects Bullet pairs up at all. Static colliders never meet
/// each other, and kinematic bodies meet only what can move or fire a trigger.
namespace group {
inline constexpr int StaticSolid = 1;
inline constexpr int StaticTrigger = 2;
inline constexpr int Dynamic = 4;
inline constexpr int Kinematic = 8;
inline constexpr int BodyTrigger = 16;
inline constexpr int All = 31;
inline constexpr int MaskOf(int g) {
  switch (g) {
    case StaticSolid: return Dynamic | BodyTrigger;
    case StaticTrigger: return Dynamic | Kinematic | BodyTrigger;
    case Kinematic: return Dynamic | StaticTrigger | BodyTrigger;
    default: return All;
  }
}
}  // namespace group

/// What a Bullet collision object's user pointer is.
enum UserKind : int { kUserCollider = 1, kUserBody = 2 };

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;  // the shape of a body without solid colliders
};

/// Bullet's default sleep thresholds (0.8 m/s) would put slowly sliding bodies to sleep.
inline constexpr float kSleepLinear = 0.1f;   // metres per second
inline constexpr float kSleepAngular = 0.1f;  // radians per second

inline Vec3 AxisFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                       RigidbodyConstraints z) {
  return {HasFlag(c, x) ? 0.f : 1.f, HasFlag(c, y) ? 0.f : 1.f, HasFlag(c, z) ? 0.f : 1.f};
}
/// 1 on the world axes a body may move along, 0 on frozen ones.
inline Vec3 LinearFactor(RigidbodyConstraints c) {
  return AxisFactor(c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                    RigidbodyConstraints::FreezePositionZ);
}
inline Vec3 AngularFactor(RigidbodyConstraints c) {
  return AxisFactor(c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                    RigidbodyConstraints::FreezeRotationZ);
}

}  // namespace platform
