#pragma once
// PhysicsWorld: the scene's physics, on Bullet. Reached with scene.System<PhysicsWorld>();
// colliders and bodies join it by themselves when they are enabled.
//
// Each fixed step, after every OnFixedUpdate (frame phase 2), FixedStep:
//  1. brings Bullet in line with the scene: new and removed colliders and bodies, colliders whose
//     fields were announced changed (Collider::FieldsChanged), changed body fields, and every
//     transform that moved since the world last saw or wrote it (bodies are teleported, keeping
//     their velocity). Only what moved is visited: the world watches its colliders' transforms,
//     so a thousand resting static colliders cost nothing;
//  2. applies forces, MovePosition and MoveRotation requests, then steps Bullet once by the
//     fixed delta;
//  3. writes the placement of every awake dynamic body (and of kinematic bodies moved by
//     MovePosition / MoveRotation) back to its transform;
//  4. collects the trigger pairs that began to overlap in this step into a list, then delivers
//     OnTriggerEnter(other) to every enabled component on both colliders' objects (and on each
//     collider's body object when that is another object). Every handle is checked again before
//     each call, so a callback may disable or destroy anything.
// A trigger pair is two colliders that overlap, at least one a trigger and at least one on a
// body (static colliders never meet each other); it enters once per beginning of an overlap.
// Pairs are delivered in the order their colliders were enabled (the earlier collider's side
// first), so that the same run delivers the same events in the same order.
//
// Ray casts see the scene as it is at the moment of the call.

#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_system.h"
#include "platform/core/transform.h"
#include "platform/physics/layer_mask.h"

class btCollisionObject;

namespace platform {

class Collider;
class Rigidbody;
enum class CollisionGroup : int;  // bullet_world.h

struct RaycastHit {
  Collider* collider = nullptr;    ///< valid for the current call only
  Rigidbody* rigidbody = nullptr;  ///< the collider's body, or nullptr for a static collider
  Vec3 point{0, 0, 0};             ///< world space
  Vec3 normal{0, 0, 0};            ///< unit surface normal at the point, facing the ray
  float distance = 0;              ///< metres from the ray's origin
};

class PhysicsWorld final : public SceneSystem, private TransformWatcher {
 public:
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  int order() const override { return system_order::kPhysics; }
  void FixedStep(float fixedDeltaTime) override;

  /// Metres per second squared; (0, -9.81, 0) by default.
  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  /// The nearest collider along the ray within `maxDistance` metres whose object's layer is in
  /// `mask`; triggers only when `queryTriggers`. Colliders that contain the ray's origin are not
  /// hit. False (and `hit` untouched) when nothing is hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kUnlimited,
               LayerMask mask = LayerMask::Everything(), bool queryTriggers = true);
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kUnlimited,
               LayerMask mask = LayerMask::Everything(), bool queryTriggers = true) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, mask, queryTriggers);
  }

  /// Step 1 of FixedStep on its own (ray casts call it too); cheap when nothing moved: inline,
  /// since every ray cast asks.
  void SyncTransforms() {
    if (structureDirty_ || !moved_.empty() || Transform::latestWorldVersion() != seenLatestVersion_) Sync();
  }

  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }

  // ---- called by the components ----
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);
  /// A registered collider's fields changed: the next Sync visits it.
  void QueueCollider(Collider& c);

 private:
  struct Bullet;
  struct PairKey {
    std::uint64_t a, b;
    // The defaulted three-way comparison reads as a comparison with a literal 0 to that check.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  struct TriggerEvent {
    Ref<Collider> a, b;
  };

  /// Pending changes and the colliders whose transforms moved pushed to Bullet, then every body
  /// whose transform moved teleported.
  void Sync();
  /// Queues the registered colliders on the moved transform's object for the next Sync.
  void OnTransformMoved(Transform& moved) override;
  /// Brings one collider in line with its transform and fields.
  void SyncCollider(Collider& c);
  void Unwatch(Collider& c);
  Rigidbody* OwnerOf(const Collider& c) const;
  void MarkPending(Collider& c);
  void Rehome(Collider& c);
  void RemoveFromHome(Collider& c);
  void AddToHome(Collider& c, Rigidbody* owner);
  static CollisionGroup GroupOf(const Collider& c);
  void OriginPose(const Rigidbody& b, Vec3& p, Quat& q) const;
  void PlaceStandalone(Collider& c);
  void RefreshStandaloneShape(Collider& c);
  void PlaceTriggers(Rigidbody& b);
  void DetachFromBody(Rigidbody& b);
  void RebuildBody(Rigidbody& b);
  void ApplyKindAndMass(Rigidbody& b);
  void TeleportBody(Rigidbody& b);
  void SyncBodyFields(Rigidbody& b, float dt);
  void ApplyRequests(Rigidbody& b, float dt);
  void FinishStep(Rigidbody& b, float dt);
  Collider* ColliderOf(const btCollisionObject& o, int childIndex) const;
  void CollectTriggerEvents();
  void DeliverTriggerEvents();
  void DeliverSide(const Ref<Collider>& self, const Ref<Collider>& other);

  friend class RayQuery;

  std::unique_ptr<Bullet> bt_;
  Vec3 gravity_{0, -9.81f, 0};
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> pending_;
  // Colliders whose transforms moved since the last Sync, each once.
  std::vector<Collider*> moved_;
  // The registered colliders of each transform this world watches, in the order they joined.
  std::unordered_map<const Transform*, std::vector<Collider*>> watched_;
  // While the step writes bodies back to their transforms: those moves are the world's own.
  bool writingBack_ = false;
  bool structureDirty_ = false;
  std::uint64_t seenLatestVersion_ = 0;
  int triggerCount_ = 0;
  std::uint64_t nextSerial_ = 0;
  // Trigger pairs overlapping after the last step (sorted), and this step's.
  std::vector<PairKey> overlaps_, current_;
  std::vector<std::pair<PairKey, TriggerEvent>> found_;
  std::vector<TriggerEvent> events_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace platform
