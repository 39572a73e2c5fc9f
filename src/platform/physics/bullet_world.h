#pragma once
// Internal to the physics library: the Bullet objects behind a PhysicsWorld and the conversions
// between our GLM values and Bullet's. Bullet does not care about handedness: positions and
// quaternions pass through unchanged, and both sides rotate vectors as q * v * q^-1.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_tree.h"
#include "platform/physics/rigidbody.h"

namespace platform {

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToGlm(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

/// Collision groups: which kinds of objects Bullet pairs up at all. Static colliders never meet
/// each other, and kinematic bodies meet only what can move or fire a trigger.
enum class CollisionGroup : int {
  StaticSolid = 1,
  StaticTrigger = 2,
  Dynamic = 4,
  Kinematic = 8,
  BodyTrigger = 16
};
/// Every group's bit: Bullet's filter words are plain ints.
inline constexpr int kAllGroups = 31;
inline constexpr int GroupBit(CollisionGroup g) {
  return static_cast<int>(g);
}
/// The groups that `g` meets, as Bullet's mask word.
inline constexpr int MaskOf(CollisionGroup g) {
  using enum CollisionGroup;
  switch (g) {
    case StaticSolid:
      return GroupBit(Dynamic) | GroupBit(BodyTrigger);
    case StaticTrigger:
      return GroupBit(Dynamic) | GroupBit(Kinematic) | GroupBit(BodyTrigger);
    case Kinematic:
      return GroupBit(Dynamic) | GroupBit(StaticTrigger) | GroupBit(BodyTrigger);
    case Dynamic:
    case BodyTrigger:
      break;
  }
  return kAllGroups;
}

/// What a Bullet collision object's user pointer is.
enum UserKind : int { kUserCollider = 1, kUserBody = 2 };

/// Bullet's world, counting every object that joins or leaves it, whichever path it takes.
class CountingWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  std::uint64_t membership() const { return membership_; }

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    ++membership_;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    ++membership_;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* b) override {
    ++membership_;
    btDiscreteDynamicsWorld::addRigidBody(b);
  }
  void addRigidBody(btRigidBody* b, int group, int mask) override {
    ++membership_;
    btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
  }
  void removeRigidBody(btRigidBody* b) override {
    ++membership_;
    btDiscreteDynamicsWorld::removeRigidBody(b);
  }

 private:
  std::uint64_t membership_ = 0;
};

/// The ray casts' own tree over the world's objects (see ray_tree.h), brought up to date by the
/// first ray cast after anything joined, left or moved.
struct RayIndex {
  RayTree tree;
  std::vector<const btCollisionObject*> objects;  // item i of the tree
  std::vector<Aabb> boxes;
  /// A static sphere (the commonest shape of all) is a sphere item of the tree, which tests it
  /// exactly without reaching into Bullet's object or the collider; anything else is tested
  /// there (radius < 0).
  std::vector<RayTree::Sphere> spheres;
  std::vector<Collider*> sphereColliders;        // each static sphere's collider, beside its object
  std::uint64_t membership = ~std::uint64_t{0};  // the world's count it was built for
  std::uint64_t moves = ~std::uint64_t{0};       // the moves count it was fitted for
};

/// Bullet's own pools hold 4096 contact manifolds and as many collision algorithms, some 4 MB
/// made up front; a level touches a few dozen pairs at a time, and past its pools Bullet makes
/// each further one on the heap.
inline btDefaultCollisionConstructionInfo SmallContactPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config{SmallContactPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  CountingWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape emptyShape;  // the shape of a body without solid colliders
  /// Counts changes of any object's box in the broadphase: placements, teleports and steps.
  std::uint64_t moves = 0;
  RayIndex rays;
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
