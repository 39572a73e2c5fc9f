// Ray casts. Bullet's broadphase trees find the candidates; we walk them nearest box first and
// stop at boxes beyond the best hit so far, and intersect our three shapes exactly (Bullet's
// general convex cast is far slower and reports no containment rule of its own).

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

/// First entry of a ray from outside into a sphere at `c`; kNoHit when missed or when the origin
/// is inside.
float RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0 || b > 0) return kNoHit;
  const float disc = b * b - cc;
  if (disc < 0) return kNoHit;
  return std::max(-b - std::sqrt(disc), 0.0f);
}

/// The same for a box of half extents `h` centred at the origin; `normal` gets the entry face.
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
    const float t = RaySphere(o, d, c, r);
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
  RayQuery(std::vector<std::pair<const void*, float>>& stack, const Vec3& origin, const Vec3& direction,
           float maxDistance, LayerMask mask, bool triggers)
      : stack_(stack), o_(origin), d_(direction), best_(maxDistance), mask_(mask), triggers_(triggers) {
    for (int i = 0; i < 3; ++i) {
      const float di = std::abs(d_[i]) < 1e-20f ? std::copysign(1e-20f, d_[i]) : d_[i];
      inv_[i] = 1.0f / di;
      negative_[i] = di < 0;
    }
  }

  bool found() const { return found_; }
  const RaycastHit& hit() const { return hit_; }

  void Walk(const btDbvtNode* root) {
    if (!root) return;
    const float t = Enter(root->volume);
    if (t == kNoHit) return;
    stack_.clear();
    stack_.emplace_back(root, t);
    while (!stack_.empty()) {
      const auto [node, enter] = stack_.back();
      stack_.pop_back();
      if (enter > best_) continue;
      const auto* n = static_cast<const btDbvtNode*>(node);
      if (n->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        TestObject(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        continue;
      }
      const btDbvtNode* a = n->childs[0];
      const btDbvtNode* b = n->childs[1];
      float ta = Enter(a->volume), tb = Enter(b->volume);
      if (tb < ta) {
        std::swap(a, b);
        std::swap(ta, tb);
      }
      // Nearer box on top, so it is searched first and may prune the farther one.
      if (tb != kNoHit) stack_.emplace_back(b, tb);
      if (ta != kNoHit) stack_.emplace_back(a, ta);
    }
  }

 private:
  /// Where the ray enters a box, or kNoHit when it misses it or enters beyond the best hit.
  float Enter(const btDbvtVolume& v) const {
    const btVector3& lo = v.Mins();
    const btVector3& hi = v.Maxs();
    // The near face on each axis is fixed by the ray's direction: no swaps, few branches.
    const float nx = ((negative_[0] ? hi : lo).x() - o_.x) * inv_.x;
    const float ny = ((negative_[1] ? hi : lo).y() - o_.y) * inv_.y;
    const float nz = ((negative_[2] ? hi : lo).z() - o_.z) * inv_.z;
    const float fx = ((negative_[0] ? lo : hi).x() - o_.x) * inv_.x;
    const float fy = ((negative_[1] ? lo : hi).y() - o_.y) * inv_.y;
    const float fz = ((negative_[2] ? lo : hi).z() - o_.z) * inv_.z;
    const float tmin = std::max(std::max(nx, ny), std::max(nz, 0.0f));
    const float tmax = std::min(std::min(fx, fy), std::min(fz, best_));
    return tmin <= tmax ? tmin : kNoHit;
  }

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
    if (c.isTrigger && !triggers_) return;
    if (!mask_.Contains(c.sceneObject().layer()) || !c.isActiveAndEnabled()) return;
    const Vec3 centre = ToGlm(pose.getOrigin());
    const ColliderShape& s = c.scaled_;
    float t = kNoHit;
    Vec3 normal(0);
    if (s.kind == ColliderShape::Kind::Sphere) {
      t = RaySphere(o_, d_, centre, s.size.x);
      if (t < best_) normal = (o_ + d_ * t - centre) / s.size.x;
    } else {
      const btMatrix3x3& basis = pose.getBasis();
      // Into the shape's frame: v * basis is basis^T * v.
      const Vec3 lo = ToGlm((ToBt(o_) - pose.getOrigin()) * basis);
      const Vec3 ld = ToGlm(ToBt(d_) * basis);
      Vec3 ln(0);
      if (s.kind == ColliderShape::Kind::Box) {
        t = RayBox(lo, ld, s.size * 0.5f, ln);
      } else {
        const float r = s.size.x;
        t = RayCapsule(AxisToY(lo, s.axis), AxisToY(ld, s.axis), std::max(s.size.y * 0.5f - r, 0.0f), r, ln);
        ln = AxisToY(ln, s.axis);
      }
      if (t < best_) normal = ToGlm(basis * ToBt(ln));
    }
    if (!(t < best_)) return;
    best_ = t;
    found_ = true;
    hit_.collider = &c;
    hit_.rigidbody = c.attachedRigidbody();
    hit_.point = o_ + d_ * t;
    hit_.normal = glm::normalize(normal);
    hit_.distance = t;
  }

  std::vector<std::pair<const void*, float>>& stack_;
  Vec3 o_, d_, inv_{0};
  bool negative_[3] = {false, false, false};
  float best_;
  LayerMask mask_;
  bool triggers_;
  bool found_ = false;
  RaycastHit hit_;
};

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, bool queryTriggers) {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !(maxDistance >= 0) || !std::isfinite(len)) return false;
  SyncTransforms();
  RayQuery query(rayStack_, ray.origin, ray.direction / len, maxDistance, mask, queryTriggers);
  query.Walk(bt_->broadphase.m_sets[0].m_root);
  query.Walk(bt_->broadphase.m_sets[1].m_root);
  if (!query.found()) return false;
  hit = query.hit();
  return true;
}

}  // namespace platform
