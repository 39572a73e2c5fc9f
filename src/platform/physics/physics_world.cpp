/*
 * Keeps a Bullet world in step with the scene's colliders and bodies, advances it, and turns new
 * trigger overlaps into OnTriggerEnter calls. Registration and transform moves only queue work.
 * Sync then gives pending colliders a home (a static object, part of a body's shape, or a trigger
 * carried by a body), applies the moves, and rebuilds or teleports bodies last. FixedStep syncs,
 * applies fields and requests, steps Bullet, writes poses back to the transforms and delivers
 * events, in that order. The applied and seenVersion_ members record what Bullet was last given,
 * so a difference means there is work to do.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace platform {
namespace {

/// The centre and rotation of a collider relative to its body's origin (position and rotation),
/// with every scale in between applied. Built from local placements only, so a body that moves
/// as a whole leaves it exactly as it was.
void RelativePlacement(const Collider& c, const Transform& bodyTransform, Vec3& position, Quat& rotation) {
  Vec3 p = c.center;
  Quat q(1, 0, 0, 0);
  // Climbs from the collider up to, but not including, the body. Without rotations, a centre (1,
  // 0, 0) on a child at (0, 1, 0) with scale 2 becomes (2, 1, 0) in the body's space, and a body
  // scale of 3 then makes it (6, 3, 0).
  for (const Transform* t = &c.transform(); t && t != &bodyTransform; t = t->parent()) {
    p = t->localPosition() + t->localRotation() * (t->localScale() * p);
    q = t->localRotation() * q;
  }
  position = p * bodyTransform.lossyScale();
  rotation = glm::normalize(q);
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  constexpr float kMin = 1e-4f;  // metres; Bullet dislikes degenerate shapes
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(glm::max(s.size * 0.5f, Vec3(kMin))));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.size.x, kMin));
    case ColliderShape::Kind::Capsule: {
      const float r = std::max(s.size.x, kMin);
      // Bullet takes the length between the centres of the two caps, not the total: radius 0.5 and
      // height 2 give 1. At 0 the capsule is a sphere.
      const float cylinder = std::max(s.size.y - 2 * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return nullptr;
}

/// Bullet damping per second that divides the velocity by (1 + drag * dt) every step of dt.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet multiplies the velocity by (1 - damping)^dt each step, so the root 1/dt here cancels
  // out. Drag 2 at dt 0.02 leaves 1 / 1.04, about 0.96 of the velocity, after one step.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

bool IsZero(const Vec3& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

/// Bullet's pose of a body whose object is placed at `t`: Bullet places the centre of mass.
btTransform PoseAtTransform(const Transform& t, const Vec3& com) {
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  return ToBt(p + q * com, q);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), bt_(std::make_unique<Bullet>()) {
  bt_->world.setGravity(ToBt(gravity_));
  // Our own code refreshes the boxes of what it moves; Bullet updates the moving bodies.
  bt_->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // Bullet objects belong to the components; take them all out before the Bullet world goes.
  for (Collider* c : colliders_) {
    if (c->transform().watcher() == this) c->transform().SetWatcher(nullptr);
    c->moveQueued_ = false;
    // Solids of a body and colliders still pending are not in the Bullet world on their own; the
    // broadphase handle tells which objects are.
    if (c->object_ && c->object_->getBroadphaseHandle()) bt_->world.removeCollisionObject(c->object_.get());
    // A collider that outlives this world must not call back into it: its destructor and OnDisable
    // test this pointer.
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->home_ = Collider::Home::None;
  }
  for (Rigidbody* b : bodies_) {
    if (b->inWorld_) bt_->world.removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    b->world_ = nullptr;
    b->solids_.clear();
    b->triggers_.clear();
  }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  bt_->world.setGravity(ToBt(g));
  // Bodies carry BT_DISABLE_WORLD_GRAVITY, so the world's value does not reach them and those that
  // use gravity are told one by one.
  for (Rigidbody* b : bodies_)
    if (b->useGravity) b->Body().setGravity(ToBt(g));
}

// ---- registration -------------------------------------------------------------------------

Rigidbody* PhysicsWorld::OwnerOf(const Collider& c) const {
  const ComponentType& bodyType = ComponentRegistry::Register<Rigidbody>();
  // The search starts at the collider's own object and the nearest match wins. A body that is not
  // registered here is passed over, so the collider falls to the next one further up, or becomes
  // static.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& comp : t->sceneObject().components())
      if (comp->type() == &bodyType) {
        auto* b = static_cast<Rigidbody*>(comp.get());
        if (b->world_ == this) return b;
      }
  return nullptr;
}

void PhysicsWorld::MarkPending(Collider& c) {
  // The flag keeps a collider from entering the list twice, which Unregister and Sync rely on to
  // clear it in one go.
  if (!c.pending_) {
    c.pending_ = true;
    pending_.push_back(&c);
  }
  structureDirty_ = true;
}

void PhysicsWorld::Register(Collider& c) {
  if (c.world_) return;
  c.world_ = this;
  // A new number at each registration: pair keys from an earlier registration cannot match this
  // one.
  c.serial_ = ++nextSerial_;
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
  c.home_ = Collider::Home::None;
  c.body_ = nullptr;
  c.transform().SetWatcher(this);
  watched_[&c.transform()].push_back(&c);
  // Finding the home waits until Sync, by when a body enabled after its colliders has registered
  // too.
  MarkPending(c);
}

void PhysicsWorld::QueueCollider(Collider& c) {
  if (c.world_ != this || c.moveQueued_) return;
  c.moveQueued_ = true;
  moved_.push_back(&c);
}

void PhysicsWorld::OnTransformMoved(Transform& moved) {
  // The step's own write-back of bodies is already in line with Bullet (see FinishStep).
  if (writingBack_) return;
  // A moved strand or course marks dozens of transforms a frame: the registered colliders are
  // looked up, not searched for among each object's components.
  const auto found = watched_.find(&moved);
  if (found == watched_.end()) return;
  for (Collider* c : found->second) QueueCollider(*c);
}

void PhysicsWorld::Unwatch(Collider& c) {
  Transform& t = c.transform();
  const auto found = watched_.find(&t);
  if (found != watched_.end()) {
    std::erase(found->second, &c);
    if (!found->second.empty()) return;  // another collider of this object still needs it
    watched_.erase(found);
  }
  if (t.watcher() == this) t.SetWatcher(nullptr);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  // Must come first: it reads home_ and body_ to know what to take out of Bullet and which body to
  // rebuild.
  RemoveFromHome(c);
  if (c.pending_) {
    std::erase(pending_, &c);
    c.pending_ = false;
  }
  if (c.moveQueued_) {
    std::erase(moved_, &c);
    c.moveQueued_ = false;
  }
  Unwatch(c);
  // The last collider fills the gap and learns its new index, so removal does not search or shift
  // the list. If c is itself the last, both assignments change nothing.
  colliders_[c.index_] = colliders_.back();
  colliders_[c.index_]->index_ = c.index_;
  colliders_.pop_back();
  c.world_ = nullptr;
  // Forget its overlaps, so that enabling it again inside a trigger enters again.
  const std::uint64_t key = c.serial_;
  // Erasing keeps the remaining pairs in sorted order, which the binary search in
  // CollectTriggerEvents needs.
  std::erase_if(overlaps_, [key](const PairKey& p) { return p.a == key || p.b == key; });
}

void PhysicsWorld::Register(Rigidbody& b) {
  if (b.world_) return;
  b.world_ = this;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
  btRigidBody& rb = b.Body();
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity is set per body
  b.shapeDirty_ = true;
  b.inWorld_ = false;
  b.appliedKinematic_ = b.isKinematic;
  b.constraintsApplied_ = false;
  // A step length is above zero, so -1 can never equal it: the first SyncBodyFields is certain to
  // set the damping.
  b.appliedDrag_ = b.appliedAngularDrag_ = b.appliedStep_ = -1;
  // Colliders below it that belonged to an outer body (or to none) move over to it.
  for (Collider* c : b.sceneObject().GetComponentsInChildren<Collider>())
    if (c->world_ == this) MarkPending(*c);
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  if (b.world_ != this) return;
  // Its colliders must let go while the body is still registered. They become pending, and the
  // next Sync hands them to an outer body or makes them static.
  DetachFromBody(b);
  if (b.inWorld_) bt_->world.removeRigidBody(b.body_.get());
  b.inWorld_ = false;
  bodies_[b.index_] = bodies_.back();
  bodies_[b.index_]->index_ = b.index_;
  bodies_.pop_back();
  b.world_ = nullptr;
  b.moving_ = false;
}

void PhysicsWorld::DetachFromBody(Rigidbody& b) {
  // Clears the homes by hand instead of through RemoveFromHome, which would erase from the very
  // lists walked here.
  for (Collider* c : b.solids_) {
    c->home_ = Collider::Home::None;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    MarkPending(*c);
  }
  for (Collider* c : b.triggers_) {
    bt_->world.removeCollisionObject(c->object_.get());
    --triggerCount_;
    c->home_ = Collider::Home::None;
    c->body_ = nullptr;
    MarkPending(*c);
  }
  b.solids_.clear();
  b.triggers_.clear();
  b.shapeDirty_ = true;
}

// ---- homes: where a collider lives in Bullet ------------------------------------------------

void PhysicsWorld::Rehome(Collider& c) {
  Rigidbody* owner = OwnerOf(c);
  const auto want = !owner ? Collider::Home::Static
                           : (c.isTrigger ? Collider::Home::BodyTrigger : Collider::Home::BodySolid);
  // The trigger flag is compared as well because a static solid and a static trigger share the
  // same home. A newly registered collider has home None, which matches no wanted home, so it goes
  // on to be added.
  if (c.home_ == want && c.body_ == owner && c.appliedTrigger_ == c.isTrigger) return;
  RemoveFromHome(c);
  AddToHome(c, owner);
}

void PhysicsWorld::RemoveFromHome(Collider& c) {
  switch (c.home_) {
    case Collider::Home::None:
      break;
    case Collider::Home::Static:
      bt_->world.removeCollisionObject(c.object_.get());
      // Goes by the applied flag, not isTrigger: the field may have changed since the collider was
      // counted, and the count would drift.
      if (c.appliedTrigger_) --triggerCount_;
      break;
    case Collider::Home::BodyTrigger:
      bt_->world.removeCollisionObject(c.object_.get());
      --triggerCount_;
      std::erase(c.body_->triggers_, &c);
      break;
    case Collider::Home::BodySolid: {
      Rigidbody& b = *c.body_;
      std::erase(b.solids_, &c);
      // Out of Bullet until rebuilt: its compound still points at this collider's shape.
      if (b.inWorld_) bt_->world.removeRigidBody(b.body_.get());
      b.inWorld_ = false;
      // Both flags lead Sync to RebuildBody, which puts the body back into Bullet with the
      // remaining solids.
      b.shapeDirty_ = true;
      structureDirty_ = true;
      break;
    }
  }
  c.home_ = Collider::Home::None;
  c.body_ = nullptr;
  c.childIndex_ = -1;
}

CollisionGroup PhysicsWorld::GroupOf(const Collider& c) {
  // Answers from home_ and the applied flag, so both must be set before the call. A change to
  // isTrigger does not show here until AddToHome applies it.
  if (c.home_ == Collider::Home::BodyTrigger) return CollisionGroup::BodyTrigger;
  return c.appliedTrigger_ ? CollisionGroup::StaticTrigger : CollisionGroup::StaticSolid;
}

void PhysicsWorld::AddToHome(Collider& c, Rigidbody* owner) {
  // Records what the shape is built from; SyncCollider compares the fields against these copies to
  // find changes.
  c.appliedLocal_ = c.LocalShape();
  c.appliedCenter_ = c.center;
  c.appliedTrigger_ = c.isTrigger;
  c.seenVersion_ = c.transform().worldVersion();
  c.scaled_ = c.appliedLocal_.Scaled(c.transform().lossyScale());
  c.shape_ = MakeShape(c.scaled_);
  c.body_ = owner;
  if (owner && !c.isTrigger) {
    c.home_ = Collider::Home::BodySolid;
    owner->solids_.push_back(&c);
    // A solid gets no Bullet object of its own. The body stays out of Bullet until the pass over
    // bodies at the end of Sync rebuilds it with this collider among its children.
    if (owner->inWorld_) bt_->world.removeRigidBody(owner->body_.get());
    owner->inWorld_ = false;
    owner->shapeDirty_ = true;
    return;
  }
  // The object may be left from an earlier home. Its shape pointer then refers to a shape that was
  // just replaced, so it is set again before the object goes back into the world.
  if (!c.object_) {
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kUserCollider);
  }
  btCollisionObject& o = *c.object_;
  o.setCollisionShape(c.shape_.get());
  int flags = c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (owner) {
    c.home_ = Collider::Home::BodyTrigger;
    RelativePlacement(c, owner->transform(), c.relPosition_, c.relRotation_);
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // A sleeping trigger and a sleeping body would not be tested against each other, so a trigger
    // carried by a body is kept awake.
    o.forceActivationState(DISABLE_DEACTIVATION);
    owner->triggers_.push_back(&c);
  } else {
    c.home_ = Collider::Home::Static;
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    // A sleeping static solid is skipped against sleeping bodies (nothing can change there);
    // a static trigger stays awake so that it still notices a body resting inside it.
    o.forceActivationState(c.isTrigger ? ACTIVE_TAG : ISLAND_SLEEPING);
  }
  o.setCollisionFlags(flags);
  if (c.isTrigger) ++triggerCount_;
  // Placed before it is added, because Bullet computes the object's first bounding box from its
  // pose when it enters the world.
  PlaceStandalone(c);
  bt_->world.addCollisionObject(&o, GroupBit(GroupOf(c)), MaskOf(GroupOf(c)));
}

void PhysicsWorld::OriginPose(const Rigidbody& b, Vec3& p, Quat& q) const {
  // Undoes PoseAtTransform: with no rotation, a centre of mass at (0, 1, 0) and a Bullet origin at
  // (5, 3, 0) give an object origin of (5, 2, 0). A body outside the world has no current Bullet
  // pose, so its transform answers.
  if (b.inWorld_) {
    const btTransform& t = b.body_->getWorldTransform();
    q = ToGlm(t.getRotation());
    p = ToGlm(t.getOrigin()) - q * b.com_;
  } else {
    p = b.transform().position();
    q = b.transform().rotation();
  }
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
  btCollisionObject& o = *c.object_;
  btTransform t;
  if (c.home_ == Collider::Home::BodyTrigger) {
    Vec3 p;
    Quat q;
    OriginPose(*c.body_, p, q);
    // Follows the body's Bullet pose, not the collider's transform. The relative position already
    // has all scales applied, so it is only rotated and shifted.
    t = ToBt(p + q * c.relPosition_, q * c.relRotation_);
  } else {
    const Transform& tr = c.transform();
    t = ToBt(tr.TransformPoint(c.center), tr.rotation());
  }
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  // Automatic refreshing of all boxes is off, so a moved object would otherwise keep being found
  // at its old place. Before the object is added there is no box to refresh.
  if (o.getBroadphaseHandle()) bt_->world.updateSingleAabb(&o);
  ++bt_->moves;
}

void PhysicsWorld::RefreshStandaloneShape(Collider& c) {
  // Callers store the new fields in appliedLocal_ first and call PlaceStandalone afterwards, since
  // re-adding uses the old pose.
  const ColliderShape scaled = c.appliedLocal_.Scaled(c.transform().lossyScale());
  if (scaled == c.scaled_) return;
  // A new shape may need another collision algorithm: re-add so that Bullet forgets its pairs.
  const CollisionGroup g = GroupOf(c);
  bt_->world.removeCollisionObject(c.object_.get());
  c.scaled_ = scaled;
  // Destroys the old shape while the object still points at it. That holds only because the object
  // is out of the world and gets its new shape next.
  c.shape_ = MakeShape(scaled);
  c.object_->setCollisionShape(c.shape_.get());
  bt_->world.addCollisionObject(c.object_.get(), GroupBit(g), MaskOf(g));
}

void PhysicsWorld::PlaceTriggers(Rigidbody& b) {
  for (Collider* c : b.triggers_) PlaceStandalone(*c);
}

// ---- bodies ---------------------------------------------------------------------------------

void PhysicsWorld::RebuildBody(Rigidbody& b) {
  btRigidBody& rb = b.Body();
  // The body must be out of Bullet while its child shapes are replaced below, because its current
  // shape may still point at them.
  if (b.inWorld_) bt_->world.removeRigidBody(&rb);
  b.inWorld_ = false;

  Vec3 comSum(0);
  for (std::size_t i = 0; i < b.solids_.size(); ++i) {
    Collider& c = *b.solids_[i];
    RelativePlacement(c, b.transform(), c.relPosition_, c.relRotation_);
    c.appliedLocal_ = c.LocalShape();
    c.appliedCenter_ = c.center;
    c.seenVersion_ = c.transform().worldVersion();
    const ColliderShape scaled = c.appliedLocal_.Scaled(c.transform().lossyScale());
    // A shape whose scaled size is unchanged is reused; moving a collider within its body then
    // costs no new shape.
    if (scaled != c.scaled_ || !c.shape_) {
      c.scaled_ = scaled;
      c.shape_ = MakeShape(scaled);
    }
    // Children are added in the order of solids_, so a child index from a Bullet contact is also
    // an index into that list. ColliderOf depends on it.
    c.childIndex_ = static_cast<int>(i);
    comSum += c.relPosition_;
  }
  const std::size_t n = b.solids_.size();
  // The plain average of the centres, not weighted by volume: solids at x = 0 and x = 2 give 1,
  // and their children then sit at -1 and +1. With no solids it is the object's origin.
  b.com_ = n ? comSum / static_cast<float>(n) : Vec3(0);

  btCollisionShape* shape = &bt_->emptyShape;
  // Holds the old compound until the function ends, so the body does not point at a freed shape
  // before setCollisionShape replaces it.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compoundShape_);
  b.compound_ = false;
  // A lone unrotated solid needs no compound: the centre of mass is its own centre, so its offset
  // is zero. A rotated one needs the compound to carry its rotation.
  if (n == 1 && b.solids_[0]->relRotation_ == Quat(1, 0, 0, 0)) {
    shape = b.solids_[0]->shape_.get();
  } else if (n > 0) {
    // The first argument asks for a bounding box tree over the children, used from five of them
    // on.
    b.compoundShape_ = std::make_unique<btCompoundShape>(n > 4, static_cast<int>(n));
    for (Collider* c : b.solids_)
      b.compoundShape_->addChildShape(ToBt(c->relPosition_ - b.com_, c->relRotation_), c->shape_.get());
    shape = b.compoundShape_.get();
    b.compound_ = true;
  }
  rb.setCollisionShape(shape);
  // Has to follow setCollisionShape, as the inertia is calculated from the body's current shape.
  ApplyKindAndMass(b);

  const btTransform t = PoseAtTransform(b.transform(), b.com_);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  const CollisionGroup g = b.isKinematic ? CollisionGroup::Kinematic : CollisionGroup::Dynamic;
  bt_->world.addRigidBody(&rb, GroupBit(g), MaskOf(g));
  // The flag set in Register keeps addRigidBody from giving the body the world's gravity, so it is
  // set here according to useGravity.
  rb.setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  b.appliedGravity_ = b.useGravity;
  b.inWorld_ = true;
  b.shapeDirty_ = false;
  // Marks this placement as seen; without it the next Sync would take it for a move and teleport
  // the body.
  b.seenVersion_ = b.transform().worldVersion();
  PlaceTriggers(b);
}

void PhysicsWorld::ApplyKindAndMass(Rigidbody& b) {
  btRigidBody& rb = *b.body_;
  if (b.isKinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass means to Bullet that no force or contact moves the body. Old velocities are
    // cleared so that none remains from its time as a dynamic body.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // A mass of 0 would make Bullet treat the body as immovable, so zero and negative values
    // become a tiny positive mass.
    const float m = std::max(b.mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (b.solids_.empty())
      inertia = btVector3(1, 1, 1) * (0.1f * m);  // a small ball's worth
    else
      rb.getCollisionShape()->calculateLocalInertia(m, inertia);
    rb.setMassProps(m, inertia);
    rb.updateInertiaTensor();
    // The never-sleep state left from being kinematic is not replaced by an ordinary activate
    // call. It has to be forced off, or the body could never fall asleep again.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  b.appliedKinematic_ = b.isKinematic;
  b.appliedMass_ = b.mass;
}

void PhysicsWorld::TeleportBody(Rigidbody& b) {
  btRigidBody& rb = *b.body_;
  // Serves a body whose transform was moved from outside while its shape stayed the same.
  // Velocities are left alone, so a dynamic body carries on moving from the new place.
  const btTransform t = PoseAtTransform(b.transform(), b.com_);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);  // no velocity from the jump for kinematic bodies
  rb.activate(true);
  bt_->world.updateSingleAabb(&rb);
  ++bt_->moves;
  b.seenVersion_ = b.transform().worldVersion();
  PlaceTriggers(b);
}

void PhysicsWorld::SyncBodyFields(Rigidbody& b, float dt) {
  btRigidBody& rb = *b.body_;
  // The group is fixed when a body is added, so a switch between kinematic and dynamic needs a
  // full rebuild. That also applies the mass, and the next test finds nothing left to do.
  if (b.isKinematic != b.appliedKinematic_) RebuildBody(b);  // another collision group
  if (!b.isKinematic && b.mass != b.appliedMass_) ApplyKindAndMass(b);
  if (b.useGravity != b.appliedGravity_) {
    rb.setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.appliedGravity_ = b.useGravity;
    rb.activate(true);
  }
  if (!b.constraintsApplied_ || b.constraints != b.appliedConstraints_) {
    rb.setLinearFactor(ToBt(LinearFactor(b.constraints)));
    rb.setAngularFactor(ToBt(AngularFactor(b.constraints)));
    // Frozen axes stop at once, not only for new impulses.
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    b.appliedConstraints_ = b.constraints;
    b.constraintsApplied_ = true;
  }
  // The step length belongs to the comparison because DampingFor gives another value for another
  // dt.
  if (b.drag != b.appliedDrag_ || b.angularDrag != b.appliedAngularDrag_ || dt != b.appliedStep_) {
    rb.setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    b.appliedDrag_ = b.drag;
    b.appliedAngularDrag_ = b.angularDrag;
    b.appliedStep_ = dt;
  }
}

void PhysicsWorld::ApplyRequests(Rigidbody& b, float dt) {
  btRigidBody& rb = *b.body_;
  // Sampled before the requests can wake the body. FinishStep skips the write-back only if it
  // slept both before and after, so a body that falls asleep in this step still gets its last pose
  // written.
  b.awakeBefore_ = rb.isActive();
  if (b.isKinematic) {
    if (b.hasMoveTarget_ || b.hasRotationTarget_) {
      Vec3 p;
      Quat q;
      OriginPose(b, p, q);
      // Starts from the current pose, so asking for a position alone keeps the rotation and the
      // other way round. Targets are for the object's origin; the centre of mass is added back
      // below.
      if (b.hasMoveTarget_) p = b.moveTarget_;
      if (b.hasRotationTarget_) q = b.rotationTarget_;
      // World transform only: Bullet derives the velocity that pushes dynamic bodies aside.
      rb.setWorldTransform(ToBt(p + q * b.com_, q));
      b.moving_ = true;
    }
  } else {
    bool wake = false;
    if (!IsZero(b.force_)) {
      rb.applyCentralForce(ToBt(b.force_));
      wake = true;
    }
    if (!IsZero(b.velocityChange_)) {
      // Setting the velocity directly bypasses Bullet's linear factor, so frozen axes are masked
      // out by hand. applyCentralForce above applies the factor itself.
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(b.velocityChange_ * LinearFactor(b.constraints)));
      wake = true;
    }
    // Turns the body about its object's origin, not its centre of mass, so the origin stays put.
    // It comes before the move because the move's target offset uses the new rotation.
    if (b.hasRotationTarget_) {
      Vec3 p;
      Quat q;
      OriginPose(b, p, q);
      const btTransform t = ToBt(p + b.rotationTarget_ * b.com_, b.rotationTarget_);
      rb.setWorldTransform(t);
      rb.setInterpolationWorldTransform(t);
      wake = true;
    }
    if (b.hasMoveTarget_) {
      const Vec3 from = ToGlm(rb.getWorldTransform().getOrigin());
      const Vec3 to = b.moveTarget_ + ToGlm(rb.getWorldTransform().getRotation()) * b.com_;
      // The speed that covers the distance in one step: 0.1 m at dt 0.02 is 5 m/s. It is added to
      // the body's own velocity, so contacts can still stop the move, and FinishStep takes it out
      // again.
      b.moveVelocity_ = (to - from) / dt * LinearFactor(b.constraints);
      b.velocityBeforeMove_ = ToGlm(rb.getLinearVelocity());
      rb.setLinearVelocity(ToBt(b.velocityBeforeMove_ + b.moveVelocity_));
      b.moving_ = true;
      wake = true;
    }
    if (wake) rb.activate(true);
  }
  // Requests last for one step. On a kinematic body, forces and velocity changes are dropped here
  // without being used.
  b.force_ = Vec3(0);
  b.velocityChange_ = Vec3(0);
  b.hasMoveTarget_ = b.hasRotationTarget_ = false;
}

void PhysicsWorld::FinishStep(Rigidbody& b, float dt) {
  btRigidBody& rb = *b.body_;
  if (b.isKinematic) {
    // Without a move request the transform leads a kinematic body, so there is nothing to write
    // back.
    if (!b.moving_) return;
    b.moving_ = false;
  } else {
    if (b.moving_) {
      // Take the sweep velocity of MovePosition out again, but only what the step did not
      // already lose against walls: a blocked move must not turn into a push backwards.
      b.moving_ = false;
      const Vec3 m = b.moveVelocity_;
      const float len = glm::length(m);
      // The move has no usable direction if the target was already reached or its axes are frozen;
      // dividing by its length would then fail.
      if (len > 1e-9f) {
        const Vec3 dir = m / len;
        Vec3 v = ToGlm(rb.getLinearVelocity());
        const Vec3 g = b.useGravity ? gravity_ * LinearFactor(b.constraints) : Vec3(0);
        const float along = glm::dot(v, dir);
        // The speed along the move that the body would have had without it: its earlier velocity
        // plus one step of gravity.
        const float natural = glm::dot(b.velocityBeforeMove_, dir) + glm::dot(g, dir) * dt;
        // Removes at most the sweep speed. With a sweep of 5 and a natural speed of 0, a free move
        // (along 5) ends at 0, a blocked one (along 0) stays at 0, a rebound of -1 is kept, and a
        // body pushed on to 7 keeps 2.
        const float kept = std::max(along - len, std::min(along, natural));
        v += (kept - along) * dir;
        rb.setLinearVelocity(ToBt(v));
      }
    }
    if (!b.awakeBefore_ && !rb.isActive()) return;  // asleep: it has not moved
  }
  Vec3 p;
  Quat q;
  OriginPose(b, p, q);
  Transform& t = b.transform();
  // Makes OnTransformMoved ignore this write; otherwise the body's colliders would be queued after
  // each step for a move Bullet already knows about.
  writingBack_ = true;
  t.SetPositionAndRotation(p, q);
  writingBack_ = false;
  // Read after the write, so that Sync does not mistake the body's own motion for an outside move
  // and teleport it.
  b.seenVersion_ = t.worldVersion();
  for (Collider* c : b.solids_) c->seenVersion_ = c->transform().worldVersion();
  for (Collider* c : b.triggers_) c->seenVersion_ = c->transform().worldVersion();
  PlaceTriggers(b);
}

// ---- sync and step --------------------------------------------------------------------------

void PhysicsWorld::SyncCollider(Collider& c) {
  // Such a collider is waiting in pending_, and AddToHome will read its current fields and pose
  // anyway.
  if (c.home_ == Collider::Home::None) return;
  const std::uint64_t v = c.transform().worldVersion();
  const ColliderShape local = c.LocalShape();
  const bool fieldsChanged = local != c.appliedLocal_ || c.center != c.appliedCenter_;
  if (v == c.seenVersion_ && !fieldsChanged && c.isTrigger == c.appliedTrigger_) return;
  c.seenVersion_ = v;
  // A change between solid and trigger alters the home or the collision group, so the collider is
  // taken out and added afresh.
  if (c.isTrigger != c.appliedTrigger_) {
    RemoveFromHome(c);
    AddToHome(c, OwnerOf(c));
    return;
  }
  if (c.home_ == Collider::Home::Static) {
    c.appliedLocal_ = local;
    c.appliedCenter_ = c.center;
    RefreshStandaloneShape(c);
    PlaceStandalone(c);
    return;
  }
  // Looked up again because the collider may have been moved under another parent. The new owner
  // can be null, which makes it static.
  Rigidbody* owner = OwnerOf(c);
  if (owner != c.body_) {
    RemoveFromHome(c);
    AddToHome(c, owner);
    return;
  }
  Vec3 p;
  Quat q;
  RelativePlacement(c, owner->transform(), p, q);
  const ColliderShape scaled = local.Scaled(c.transform().lossyScale());
  // Exact comparison works because a body that moves as a whole leaves the local placements in
  // between untouched, so the same numbers come out.
  if (p == c.relPosition_ && q == c.relRotation_ && scaled == c.scaled_ && !fieldsChanged) return;
  if (c.home_ == Collider::Home::BodySolid) {
    // Only marks the body. RebuildBody computes the placement again and records the applied values
    // for its solids.
    owner->shapeDirty_ = true;
  } else {
    c.relPosition_ = p;
    c.relRotation_ = q;
    c.appliedLocal_ = local;
    c.appliedCenter_ = c.center;
    RefreshStandaloneShape(c);
    PlaceStandalone(c);
  }
}

void PhysicsWorld::Sync() {
  if (structureDirty_) {
    // Rehoming runs no component code, so the list stays as it is meanwhile.
    std::vector<Collider*> pending = std::move(pending_);
    pending_.clear();
    for (Collider* c : pending) {
      c->pending_ = false;
      Rehome(*c);
    }
    pending_ = std::move(pending);
    pending_.clear();  // keeps its capacity for the next batch
  }
  // Index loop: nothing below moves a transform, but the list is the world's own.
  for (std::size_t i = 0; i < moved_.size(); ++i) {
    Collider& c = *moved_[i];
    c.moveQueued_ = false;
    SyncCollider(c);
  }
  moved_.clear();
  // Runs last, since the two passes above can mark bodies dirty or take them out of Bullet. A
  // rebuild also places the body, so a teleport is needed only when the shape still stands.
  for (Rigidbody* b : bodies_) {
    if (b->shapeDirty_ || !b->inWorld_)
      RebuildBody(*b);
    else if (b->transform().worldVersion() != b->seenVersion_)
      TeleportBody(*b);
  }
  structureDirty_ = false;
  seenLatestVersion_ = Transform::latestWorldVersion();
}

void PhysicsWorld::FixedStep(float dt) {
  // Also protects ApplyRequests, which divides by dt.
  if (dt <= 0) return;
  SyncTransforms();
  for (Rigidbody* b : bodies_) {
    SyncBodyFields(*b, dt);
    ApplyRequests(*b, dt);
  }
  // One step of exactly dt: no substeps, no interpolation, the same run every time.
  bt_->world.stepSimulation(dt, 0, dt);
  ++bt_->moves;
  for (Rigidbody* b : bodies_) FinishStep(*b, dt);
  // The second test matters when the last trigger has turned solid: one more pass is needed to
  // empty overlaps_. Events go out after all write-backs, so callbacks see the poses of this step.
  if (triggerCount_ > 0 || !overlaps_.empty()) {
    CollectTriggerEvents();
    DeliverTriggerEvents();
  }
}

// ---- trigger events -------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& o, int childIndex) const {
  if (o.getUserIndex() == kUserCollider) return static_cast<Collider*>(o.getUserPointer());
  if (o.getUserIndex() != kUserBody) return nullptr;
  const auto* b = static_cast<const Rigidbody*>(o.getUserPointer());
  if (b->solids_.empty()) return nullptr;
  if (!b->compound_) return b->solids_[0];
  // The index comes from Bullet's contact point and may name no child, for example -1.
  if (childIndex < 0 || childIndex >= static_cast<int>(b->solids_.size())) return nullptr;
  return b->solids_[static_cast<std::size_t>(childIndex)];
}

void PhysicsWorld::CollectTriggerEvents() {
  found_.clear();
  btCollisionDispatcher& dispatcher = bt_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Goes on only if at least one side is a trigger; contacts between two solids report nothing.
    if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      continue;
    const btManifoldPoint* touching = nullptr;
    // Bullet also keeps points for shapes that are near but still apart. A negative distance means
    // they overlap.
    for (int j = 0; j < m->getNumContacts() && !touching; ++j)
      if (m->getContactPoint(j).getDistance() < 0) touching = &m->getContactPoint(j);
    if (!touching) continue;
    Collider* c0 = ColliderOf(*o0, touching->m_index0);
    Collider* c1 = ColliderOf(*o1, touching->m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    if (c0->body_ && c0->body_ == c1->body_) continue;  // parts of one body
    if (!c0->isActiveAndEnabled() || !c1->isActiveAndEnabled()) continue;
    std::uint64_t k0 = c0->serial_, k1 = c1->serial_;
    // The smaller serial goes first, so colliders 7 and 3 give the key {3, 7} whichever of them
    // Bullet lists first.
    if (k1 < k0) {
      std::swap(k0, k1);
      std::swap(c0, c1);
    }
    // Held through Ref because a callback for an earlier event may destroy either collider before
    // this one is delivered.
    found_.push_back({PairKey{k0, k1}, TriggerEvent{Ref<Collider>(c0), Ref<Collider>(c1)}});
  }
  // Sorting makes the event order independent of Bullet's manifold order, puts duplicates of a
  // pair side by side and leaves current_ sorted for the next step's binary search.
  std::sort(found_.begin(), found_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  current_.clear();
  events_.clear();
  for (const auto& [key, ev] : found_) {
    if (!current_.empty() && current_.back() == key) continue;  // several contacts, one pair
    current_.push_back(key);
    // Only pairs absent from the last step count as entering: if {3, 7} was there and {3, 7} and
    // {3, 9} are found now, one event is raised, for {3, 9}.
    if (!std::binary_search(overlaps_.begin(), overlaps_.end(), key)) events_.push_back(ev);
  }
  // Pairs that came apart drop out without an event and can enter again later. The swap precedes
  // delivery, so a collider disabled in a callback has its pairs erased from the new list.
  overlaps_.swap(current_);
}

void PhysicsWorld::DeliverTriggerEvents() {
  // Index loop over a list that no callback can reach: delivery never starts a step.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const TriggerEvent e = events_[i];
    DeliverSide(e.a, e.b);
    DeliverSide(e.b, e.a);
  }
  events_.clear();
}

void PhysicsWorld::DeliverSide(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
  Collider* self = selfRef.Get();
  Collider* other = otherRef.Get();
  // The callbacks of the first side may already have disabled or destroyed a collider; the second
  // side then hears nothing.
  if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
  receivers_.clear();
  // Receivers are gathered before any call, since a callback may add or remove components and
  // upset a walk over the live list.
  for (const auto& comp : self->sceneObject().components()) receivers_.emplace_back(comp.get());
  // The body's object hears of it too, after the collider's own. If both are the same object the
  // test keeps its components from being called twice.
  if (Rigidbody* body = self->body_; body && &body->sceneObject() != &self->sceneObject())
    for (const auto& comp : body->sceneObject().components()) receivers_.emplace_back(comp.get());
  for (std::size_t i = 0; i < receivers_.size(); ++i) {
    // Any earlier callback may have disabled or destroyed either collider or the receiver.
    self = selfRef.Get();
    other = otherRef.Get();
    if (!self || !other || !self->isActiveAndEnabled() || !other->isActiveAndEnabled()) return;
    Component* r = receivers_[i].Get();
    if (r && r->isActiveAndEnabled()) r->OnTriggerEnter(*other);
  }
}

}  // namespace platform
