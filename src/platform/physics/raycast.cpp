// Ray casts. The world's ray tree (ray_tree.h) finds the candidates nearest box first and stops
// at boxes beyond the best hit so far, and tests static spheres exactly itself; we intersect the
// other shapes exactly (Bullet's general convex cast is far slower and reports no containment
// rule of its own).

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {
namespace {

constexpr float kNoHit = std::numeric_limits<float>::infinity();

/// First entry of a ray from outside into a box of half extents `h` centred at the origin (as
/// EnterSphere in ray_tree.h for spheres); `normal` gets the entry face.
float RayBox(const Vec3& o, const Vec3& d, const Vec3& h, Vec3& normal) {
  float enter = -kNoHit, exit = kNoHit;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return kNoHit;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    float s = -1;  // entering through the face at -h
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > enter) {
      enter = t1;
      axis = i;
      sign = s;
    }
    exit = std::min(exit, t2);
    if (enter > exit) return kNoHit;
  }
  if (axis < 0 || enter < 0 || exit < 0) return kNoHit;  // inside, or behind
  normal = Vec3(0);
  normal[axis] = sign;
  return enter;
}

/// A capsule along local Y: half length of its straight part `hs`, radius `r`.
float RayCapsule(const Vec3& o, const Vec3& d, float hs, float r, Vec3& normal) {
  const Vec3 nearest(0, std::clamp(o.y, -hs, hs), 0);
  if (glm::dot(o - nearest, o - nearest) <= r * r) return kNoHit;  // inside
  float best = kNoHit;
  const float a = d.x * d.x + d.z * d.z;
  if (a > 1e-12f) {
    const float b = o.x * d.x + o.z * d.z;
    const float c = o.x * o.x + o.z * o.z - r * r;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float t = (-b - std::sqrt(disc)) / a;
      const Vec3 p = o + d * t;
      if (t >= 0 && std::abs(p.y) <= hs) {
        best = t;
        normal = Vec3(p.x, 0, p.z) / r;
      }
    }
  }
  for (const float end : {hs, -hs}) {
    const Vec3 c(0, end, 0);
    const float t = EnterSphere(o, d, c, r);
    if (t < best) {
      best = t;
      normal = (o + d * t - c) / r;
    }
  }
  return best;
}

/// Swaps `axis` with Y (its own inverse).
Vec3 AxisToY(const Vec3& v, int axis) {
  if (axis == 0) return {v.y, v.x, v.z};
  if (axis == 2) return {v.x, v.z, v.y};
  return v;
}

}  // namespace

class RayQuery {
 public:
  /// `direction` of `length` (> 0).
  RayQuery(const Vec3& origin, const Vec3& direction, float length, float maxDistance, LayerMask mask,
           bool triggers)
      : o_(origin),
        raw_(direction),
        length_(length),
        d_(direction * (1.0f / length)),
        best_{nullptr, maxDistance, {0, 0, 0}, {0, 0, 0}, 0},
        mask_(mask),
        triggers_(triggers) {}

  /// Walks the world's ray tree, testing each object it reaches exactly.
  void Walk(const RayIndex& index) {
    index.tree.Walk(o_, raw_, length_, best_.t, [&](std::size_t i, float enter) {
      const RayTree::Sphere& s = index.spheres[i];
      if (s.radius < 0) {
        TestObject(*index.objects[i]);
        return;
      }
      // The tree has tested the sphere: `enter` is where the ray meets it.
      if (enter < best_.t) AcceptSphere(*index.sphereColliders[i], enter, s.centre, s.radius);
    });
  }

  /// Each object's box as the broadphase has it now (Bullet keeps it current through every
  /// placement and step), and the static spheres' placement and size.
  static void Gather(RayIndex& index) {
    index.boxes.resize(index.objects.size());
    index.spheres.resize(index.objects.size());
    index.sphereColliders.assign(index.objects.size(), nullptr);
    for (std::size_t i = 0; i < index.objects.size(); ++i) {
      const btCollisionObject& o = *index.objects[i];
      const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
      index.boxes[i] = {ToGlm(proxy->m_aabbMin), ToGlm(proxy->m_aabbMax)};
      RayTree::Sphere& item = index.spheres[i];
      item.radius = -1;
      if (o.getUserIndex() != kUserCollider) continue;
      Collider* c = static_cast<Collider*>(o.getUserPointer());
      if (c->scaled_.kind != ColliderShape::Kind::Sphere) continue;
      item.centre = ToGlm(o.getWorldTransform().getOrigin());
      item.radius = c->scaled_.size.x;
      index.sphereColliders[i] = c;
    }
  }

  /// Writes the best hit into `hit`; false (and `hit` untouched) when there is none.
  bool Report(RaycastHit& hit) const {
    if (best_.collider == nullptr) return false;
    hit.collider = best_.collider;
    hit.rigidbody = best_.collider->attachedRigidbody();
    hit.point = o_ + d_ * best_.t;
    hit.normal = glm::normalize(best_.radius > 0 ? hit.point - best_.centre : best_.normal);
    hit.distance = best_.t;
    return true;
  }

 private:
  void TestObject(const btCollisionObject& o) {
    if (o.getUserIndex() == kUserCollider) {
      TestCollider(*static_cast<Collider*>(o.getUserPointer()), o.getWorldTransform());
    } else if (o.getUserIndex() == kUserBody) {
      const auto* b = static_cast<const Rigidbody*>(o.getUserPointer());
      const btTransform& t = o.getWorldTransform();
      if (!b->compound_) {
        if (!b->solids_.empty()) TestCollider(*b->solids_[0], t);
        return;
      }
      for (Collider* c : b->solids_) TestCollider(*c, t * ToBt(c->relPosition_ - b->com_, c->relRotation_));
    }
  }

  void TestCollider(Collider& c, const btTransform& pose) {
    // The shape first: most candidates miss it, and the filters reach further afield.
    const ColliderShape& s = c.scaled_;
    if (s.kind == ColliderShape::Kind::Sphere) {
      const Vec3 centre = ToGlm(pose.getOrigin());
      const float t = EnterSphere(o_, d_, centre, s.size.x);
      if (t < best_.t) AcceptSphere(c, t, centre, s.size.x);
      return;
    }
    const btMatrix3x3& basis = pose.getBasis();
    // Into the shape's frame: v * basis is basis^T * v.
    const Vec3 lo = ToGlm((ToBt(o_) - pose.getOrigin()) * basis);
    const Vec3 ld = ToGlm(ToBt(d_) * basis);
    Vec3 ln(0);
    float t = kNoHit;
    if (s.kind == ColliderShape::Kind::Box) {
      t = RayBox(lo, ld, s.size * 0.5f, ln);
    } else {
      const float r = s.size.x;
      t = RayCapsule(AxisToY(lo, s.axis), AxisToY(ld, s.axis), std::max(s.size.y * 0.5f - r, 0.0f), r, ln);
      ln = AxisToY(ln, s.axis);
    }
    if (t < best_.t) Accept(c, t, ToGlm(basis * ToBt(ln)));
  }

  /// Whether a hit on `c` counts at all. Read at every hit, never cached: layers, triggers and
  /// activity may change between any two casts.
  bool Passes(const Collider& c) const {
    if (c.isTrigger && !triggers_) return false;
    return mask_.Contains(c.sceneObject().layer()) && c.isActiveAndEnabled();
  }

  /// A hit nearer than the best so far, taken when the collider passes the filters. The point
  /// and unit normal are worked out once, for the hit that stays best (Report).
  void Accept(Collider& c, float t, const Vec3& normal) {
    if (!Passes(c)) return;
    best_ = {&c, t, normal, {0, 0, 0}, 0};
  }
  /// The same for a sphere of radius `r` at `centre`, whose normal follows from the point.
  void AcceptSphere(Collider& c, float t, const Vec3& centre, float r) {
    if (!Passes(c)) return;
    best_ = {&c, t, {0, 0, 0}, centre, r};
  }

  struct Best {
    Collider* collider;  // nullptr until something is hit
    float t;             // the walk prunes against this
    Vec3 normal;         // not yet unit; unused for a sphere
    Vec3 centre;         // a sphere's
    float radius;        // a sphere's; 0 for other shapes (and a sphere of radius 0 has no normal)
  };

  Vec3 o_;
  Vec3 raw_;  // the direction as given, of length length_
  float length_;
  Vec3 d_;  // unit
  Best best_;
  LayerMask mask_;
  bool triggers_;
};

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           bool queryTriggers) {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
  if (!std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z)) return false;
  SyncTransforms();
  RayIndex& index = bt_->rays;
  if (index.membership != bt_->world.membership()) {
    // Objects joined or left: take the world's list again and build afresh.
    const btCollisionObjectArray& all = bt_->world.getCollisionObjectArray();
    index.objects.clear();
    for (int i = 0; i < all.size(); ++i) index.objects.push_back(all[i]);
    RayQuery::Gather(index);
    index.tree.Build(index.boxes, index.spheres);
  } else if (index.moves != bt_->moves) {
    RayQuery::Gather(index);
    index.tree.Refit(index.boxes, index.spheres);
  }
  index.membership = bt_->world.membership();
  index.moves = bt_->moves;
  RayQuery query(ray.origin, ray.direction, len, maxDistance, mask, queryTriggers);
  query.Walk(index);
  return query.Report(hit);
}

}  // namespace platform
