/*
 * Moves and plays two particle systems around a body that enters a trigger. The enter event fires
 * the burst and records the body; each update then steers the follower from that record until the
 * body has crossed the box.
 */
#include "platform/fx/trigger_particles.h"

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"

namespace platform {
namespace {
void MoveUnder(ParticleSystem& ps, const Vec3& body) {
  Transform& t = ps.transform();
  t.SetPosition({body.x, t.position().y, body.z});
}
}  // namespace

void TriggerParticles::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "tag", tag);
  Field(v, "burst", burst);
  Field(v, "follow", follow);
}

void TriggerParticles::OnTriggerEnter(Collider& other) {
  if (!tag.empty() && other.sceneObject().tag != tag) return;
  const Vec3 at = other.transform().position();
  if (ParticleSystem* b = burst.Get()) {
    MoveUnder(*b, at);
    b->Play();
  }
  // A single entrant is tracked, so a later one takes the follower over from an earlier one.
  entrant_ = Ref<Transform>(&other.transform());
  // Starts false so that a body still short of the box is not taken for one that has left it.
  wasOver_ = false;
}

void TriggerParticles::OnUpdate() {
  ParticleSystem* f = follow.Get();
  Transform* body = entrant_.Get();
  if (!f || !body) return;
  const auto* box = sceneObject().GetComponent<BoxCollider>();
  const bool over = box && box->FootprintContains(body->position());
  if (over) {
    wasOver_ = true;
    MoveUnder(*f, body->position());
    if (!f->isEmitting()) f->Play();
  } else if (wasOver_) {
    // Gone past the box (its collider touched the volume before its middle was over it).
    if (f->isEmitting()) f->Stop();
    entrant_ = {};
  }
}

}  // namespace platform
