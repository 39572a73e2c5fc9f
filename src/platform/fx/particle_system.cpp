/*
 * Simulates a particle effect: its playback state, its loop clock, its emission and the motion and
 * look of its particles. Simulate drives a step: it takes the object's placement once, ages and
 * moves the living particles, walks the step through the loop to emit from rate and bursts, then
 * checks whether the effect has ended. New particles draw their start values and shape position
 * from the system's random stream and enter the list already moved on to the step's end. OnEnable
 * seeds that stream and joins the scene's ParticleSystems; OnDisable leaves it and drops all
 * particles.
 */
#include "platform/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_systems.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;  // m/s^2, the physics world's gravity

// Exact for constant gravity, so the fall does not depend on the frame rate.
void MoveOn(Particle& p, const Vec3& gravity, float dt) {
  // Must use the velocity from the start of the step, so it comes before the velocity update. From
  // rest under a gravity of 10, one step of 0.5 s falls 1.25, and so do two of 0.25 s.
  p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
  p.velocity += gravity * dt;
  p.rotation += p.angularVelocity * dt;
}

Vec3 RandomDirection(RandomStream& random) {
  // Bands of equal height on a sphere have equal area, so an even z with an even angle spreads
  // directions evenly, without crowding at the poles.
  const float z = random.Range(-1.0f, 1.0f);
  const float phi = random.Range(0.0f, 2 * kPi);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

struct Spawn {
  Vec3 position;
  Vec3 direction;
};

Spawn SampleShape(const ParticleShape& s, RandomStream& random) {
  // A disabled shape also ignores its own position and rotation: everything starts at the origin
  // and flies forward.
  if (!s.enabled) return {Vec3(0), axis::kForward};
  const float thickness = std::clamp(s.radiusThickness, 0.0f, 1.0f);
  Spawn out{};
  switch (s.shapeType) {
    case ParticleShapeType::Sphere:
    case ParticleShapeType::Hemisphere: {
      Vec3 dir = RandomDirection(random);
      if (s.shapeType == ParticleShapeType::Hemisphere) dir.z = std::abs(dir.z);
      // Uniform in the shell between (1 - thickness) and 1 of the radius, by volume.
      const float inner = 1 - thickness;
      // The cube root below undoes the growth of volume with radius: at thickness 1, half the
      // particles lie beyond 0.79 of the radius. At thickness 0 the range shrinks to 1 and all
      // start on the surface.
      const float u = random.Range(inner * inner * inner, 1.0f);
      out = {dir * (std::cbrt(u) * s.radius), dir};
      break;
    }
    case ParticleShapeType::Cone: {
      const float a = random.Range(0.0f, 2 * kPi);
      const float inner = 1 - thickness;
      const float f = std::sqrt(random.Range(inner * inner, 1.0f));  // uniform over the disk's area
      const Vec3 radial{std::cos(a), std::sin(a), 0};
      // Particles from the rim lean out by the full angle, from the centre they go straight.
      const float spread = s.radius > 1e-6f ? f : std::sqrt(random.Value());
      // At an angle of 30 degrees a particle halfway out (f = 0.5) tilts by 15. A radius near zero
      // has no rim to measure from, so spread is drawn on its own.
      const float tilt = glm::radians(std::clamp(s.angle, 0.0f, 90.0f)) * spread;
      out = {radial * (f * s.radius), radial * std::sin(tilt) + axis::kForward * std::cos(tilt)};
      break;
    }
    case ParticleShapeType::Box: {
      const Vec3 p{random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f)};
      out = {p * s.boxSize, axis::kForward};
      break;
    }
  }
  // Turned before the offset is added, so the shape rotates about its own centre and s.position
  // stays unrotated.
  if (s.rotation != Vec3(0)) {
    const Quat q = QuatFromEuler(s.rotation);
    out.position = q * out.position;
    out.direction = q * out.direction;
  }
  out.position += s.position;
  return out;
}

}  // namespace

void ParticleSystem::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  Field(v, "duration", duration);
  Field(v, "looping", looping);
  Field(v, "startDelay", startDelay);
  Field(v, "startLifetime", startLifetime);
  Field(v, "startSpeed", startSpeed);
  Field(v, "startSize", startSize);
  Field(v, "startRotation", startRotation);
  Field(v, "startColor", startColor);
  Field(v, "gravityModifier", gravityModifier);
  Field(v, "simulationSpace", simulationSpace);
  Field(v, "maxParticles", maxParticles);
  Field(v, "playOnAwake", playOnAwake);
  Field(v, "stopAction", stopAction);
  Field(v, "emission", emission);
  Field(v, "shape", shape);
  Field(v, "colorOverLifetime", colorOverLifetime);
  Field(v, "sizeOverLifetime", sizeOverLifetime);
  Field(v, "rotationOverLifetime", rotationOverLifetime);
}

// ---- control ------------------------------------------------------------------------------

namespace {
template <class Fn>
void ForSubtree(ParticleSystem& self, bool withChildren, Fn fn) {
  if (!withChildren) return fn(self);
  // Takes in inactive objects as well; the collection begins at this object, so self is covered.
  for (ParticleSystem* ps : self.sceneObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}
}  // namespace

void ParticleSystem::Play(bool withChildren) {
  ForSubtree(*this, withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSubtree(*this, withChildren, [behavior](ParticleSystem& ps) { ps.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSubtree(*this, withChildren, [](ParticleSystem& ps) {
    // An idle system is left unpaused, or its next Play would merely lift the pause instead of
    // starting it.
    if (ps.playing_ || !ps.particles_.empty()) ps.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSubtree(*this, withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  // Works whether or not the system is playing, since Simulate advances living particles in either
  // case.
  EmitAt(CurrentPlacement(), count, 0);
}

void ParticleSystem::PlaySelf() {
  // Resuming keeps the clock, the remaining delay and the burst counts; a start from the stopped
  // state resets them.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  played_ = true;
  emitting_ = true;
  actedOnStop_ = false;
  time_ = 0;
  delayLeft_ = std::max(0.0f, startDelay);
  emitCarry_ = 0;
  burstCyclesDone_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
  playing_ = false;
  emitting_ = false;
  // Lifts a pause too, so that particles left alive can go on ageing and die.
  paused_ = false;
  if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (playing_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  // Unlike the control calls this skips inactive objects, so particles held by one do not keep the
  // effect alive.
  for (ParticleSystem* ps : sceneObject().GetComponentsInChildren<ParticleSystem>())
    if (ps != this && (ps->playing_ || !ps->particles_.empty())) return true;
  return false;
}

Mat4 ParticleSystem::SimulationToWorld() const {
  return simulationSpace == ParticleSimulationSpace::Local ? transform().localToWorld() : Mat4(1.0f);
}

std::size_t ParticleSystem::Capacity() const {
  // Clamped while still signed: a negative maximum cast directly would become a huge capacity.
  return static_cast<std::size_t>(std::clamp(maxParticles, 0, kParticleLimit));
}

float ParticleSystem::WorldScale() const {
  // Absolute values keep mirroring from cancelling out: a scale of (-2, 2, 2) averages to 2, not
  // 0.67.
  const Vec3 s = glm::abs(transform().lossyScale());
  return (s.x + s.y + s.z) / 3.0f;
}

void ParticleSystem::OnEnable() {
  auto& systems = scene().System<ParticleSystems>();
  random_.Seed(systems.NextSeed());
  systems.Add(this);
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  if (auto* systems = scene().FindSystem<ParticleSystems>()) systems->Remove(this);
  outOfSight_ = false;
  outOfSightFor_ = 0;
  // A deactivated effect vanishes; enabling it again starts afresh.
  StopSelf(ParticleStopBehavior::StopEmittingAndClear);
}

// ---- simulation ---------------------------------------------------------------------------

void ParticleSystem::Refresh(Particle& p, float scaleForSize) const {
  // Colour and size are worked out from the start values each time, so the curves do not compound
  // from step to step.
  const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
  p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(t) : p.startColor;
  p.size = p.startSize * scaleForSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(t) : 1.0f);
}

ParticleSystem::Placement ParticleSystem::CurrentPlacement() const {
  const bool local = simulationSpace == ParticleSimulationSpace::Local;
  Vec3 gravity{0, -kGravity * gravityModifier, 0};
  // The zero w drops the translation. The inverse also divides by the object's scale, so the fall
  // keeps its world speed once the particles are transformed back.
  if (local && gravityModifier != 0) gravity = Vec3(transform().worldToLocal() * Vec4(gravity, 0));
  return {local, WorldScale(), transform().localToWorld(), gravity};
}

void ParticleSystem::AdvanceParticles(const Placement& place, float dt) {
  const float sizeScale = place.local ? place.scale : 1.0f;
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so that it gets its own turn in this
      // step. The order of particles is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    MoveOn(p, place.gravity, dt);
    Refresh(p, sizeScale);
    ++i;
  }
}

// `age` is how long ago (before the end of the current step) the particles were born; they are
// moved on by that much so that a steady stream does not bunch up at frame boundaries.
void ParticleSystem::EmitAt(const Placement& place, int count, float age) {
  if (count <= 0) return;
  const bool local = place.local;
  const float scale = place.scale;
  const std::size_t cap = Capacity();
  // Particles beyond the capacity are dropped, not put off to a later step.
  for (int k = 0; k < count && particles_.size() < cap; ++k) {
    Particle p;
    p.lifetime = std::max(1e-4f, startLifetime.Draw(random_));
    const float speed = startSpeed.Draw(random_);
    // World particles take the object's scale once, at birth; local ones get it in Refresh at
    // every step. Applying both would make a scale of 2 count as 4.
    p.startSize = startSize.Draw(random_) * (local ? 1.0f : scale);
    p.rotation = startRotation.Draw(random_);
    p.angularVelocity =
        rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Draw(random_) : 0.0f;
    p.startColor = startColor;
    const Spawn s = SampleShape(shape, random_);
    if (local) {
      p.position = s.position;
      p.velocity = s.direction * speed;
    } else {
      p.position = Vec3(place.toWorld * Vec4(s.position, 1));
      p.velocity = Vec3(place.toWorld * Vec4(s.direction * speed, 0));
    }
    // Born and dead within the same step. Its random draws are already spent, so skipping it does
    // not shift the values later particles get.
    if (age >= p.lifetime) continue;
    p.age = age;
    MoveOn(p, place.gravity, age);
    Refresh(p, local ? scale : 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::PauseOutOfSight() {
  if (PausesOutOfSight()) outOfSight_ = true;
}

void ParticleSystem::ResumeInSight() {
  if (!outOfSight_) return;
  // Cleared before Simulate is called, which would otherwise count the time as unseen again or
  // call back here.
  outOfSight_ = false;
  // Whatever was born longer ago than the longest lifetime is dead by now: after 60 s out of sight
  // with lifetimes up to 2 s, 2 s are simulated. The loop clock moves on by that much only.
  const float catchUp = std::min(outOfSightFor_, std::max(startLifetime.min, startLifetime.max));
  outOfSightFor_ = 0;
  Simulate(catchUp);
}

float ParticleSystem::Reach(float stretch) const {
  const float scale = WorldScale();
  const float life = std::max({startLifetime.min, startLifetime.max, 0.0f});
  const float speed = std::max(std::abs(startSpeed.min), std::abs(startSpeed.max));
  float from = 0;
  if (shape.enabled)
    from = glm::length(shape.position) + (shape.shapeType == ParticleShapeType::Box
                                              ? 0.5f * glm::length(shape.boxSize)
                                              : std::abs(shape.radius));
  float grow = 1;
  if (sizeOverLifetime.enabled)
    for (const CurveKey& k : sizeOverLifetime.size.keys) grow = std::max(grow, std::abs(k.value));
  // Gravity works in world units, so the fall stays outside the scale factor below; half this
  // speed times life is the distance fallen from rest.
  const float fallSpeed = kGravity * std::abs(gravityModifier) * life;
  const float size = std::max(std::abs(startSize.min), std::abs(startSize.max)) * grow * scale *
                     std::max(1.0f, stretch * (speed * scale + fallSpeed));
  // Adds up the extremes of offset, flight, fall and size: speed 3 for 2 s with size 0.5, at scale
  // 1 without shape, gravity or stretch, gives 6.5.
  return scale * (from + speed * life) + 0.5f * fallSpeed * life + size;
}

void ParticleSystem::Simulate(float dt) {
  // Comes before the sight check, so a paused system gathers no time to catch up.
  if (paused_ || dt <= 0) return;
  if (outOfSight_) {
    if (PausesOutOfSight()) {
      outOfSightFor_ += dt;
      return;
    }
    ResumeInSight();
  }
  // Nothing in a step moves the object, so its placement is worked out once for every emission.
  const Placement place = CurrentPlacement();
  // Runs before the emission because EmitAt already moves new particles to the end of the step;
  // the other order would move them twice.
  AdvanceParticles(place, dt);

  if (playing_ && emitting_) {
    float left = dt;
    if (delayLeft_ > 0) {
      // The delay uses up only its share: 0.3 s left in a step of 0.5 s still leaves 0.2 s for
      // emission.
      const float used = std::min(delayLeft_, left);
      delayLeft_ -= used;
      left -= used;
    }
    // The lower bound keeps a zero duration from producing segments that never use up the step.
    const float loop = std::max(duration, 1e-3f);
    // Walks the rest of the step through the loop, one segment per loop boundary crossed.
    while (left > 0 && emitting_) {
      const float segStart = time_;
      const float segEnd = std::min(loop, segStart + left);
      const float segLen = segEnd - segStart;
      if (segLen <= 0 && segEnd < loop) break;            // a remainder too small to move the clock
      const float after = std::max(0.0f, left - segLen);  // step time left once this segment is done
      if (emission.enabled) {
        if (emission.rateOverTime > 0) {
          // Fractions carry over: a rate of 10 over 0.25 s is 2.5, so two particles are born and
          // 0.5 waits for the next segment.
          emitCarry_ += emission.rateOverTime * segLen;
          // Never more than the room left: a huge rate from content fills the system, no more.
          const float room = static_cast<float>(Capacity() - std::min(Capacity(), particles_.size()));
          // Compared as floats before the cast, as a huge rate could exceed an int. What does not
          // fit is forgotten, so no backlog bursts out once room appears.
          const int n = emitCarry_ >= room ? static_cast<int>(room) : static_cast<int>(emitCarry_);
          emitCarry_ = emitCarry_ >= room ? 0.0f : emitCarry_ - static_cast<float>(n);
          for (int i = 0; i < n; ++i) {
            // Births fall in the middle of n equal parts: two over a segment from 0 to 0.2 s are
            // born at 0.05 and 0.15.
            const float birth = segStart + segLen * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            EmitAt(place, 1, segEnd - birth + after);
          }
        }
        // The burst list may have changed size since Play; added entries start with no cycles
        // done.
        if (burstCyclesDone_.size() != emission.bursts.size())
          burstCyclesDone_.resize(emission.bursts.size(), 0);
        for (std::size_t b = 0; b < emission.bursts.size(); ++b) {
          const ParticleBurst& burst = emission.bursts[b];
          const int cycles = std::max(1, burst.cycles);
          while (burstCyclesDone_[b] < cycles) {
            const float at =
                burst.time + static_cast<float>(burstCyclesDone_[b]) * std::max(0.0f, burst.interval);
            // A burst exactly at the segment's end waits for the next segment, except at the
            // loop's end, where none follows in this loop. Times past the loop length do not fire.
            if (at >= segEnd && !(segEnd >= loop && at <= loop)) break;
            // Counted before the chance is drawn, so a burst that misses is not tried again in the
            // next step.
            ++burstCyclesDone_[b];
            if (burst.probability >= 1 || random_.Value() < burst.probability)
              EmitAt(place, burst.count, std::max(0.0f, segEnd - at) + after);
          }
        }
      }
      left = after;
      time_ = segEnd;
      if (time_ >= loop) {
        if (looping) {
          // emitCarry_ is kept across the boundary, so looping loses no fraction of a particle.
          time_ = 0;
          std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  // A non-looping system plays until its emission is over and its last particle has died.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  // Kept last: deactivating the object here leads to OnDisable, which resets the playback state
  // and empties the particle list.
  CheckStopAction();
}

void ParticleSystem::CheckStopAction() {
  // Waits for active child systems as well, so a parent does not take their particles away early.
  // Acts once per start; PlaySelf arms it again.
  if (stopAction == ParticleStopAction::None || actedOnStop_ || playing_ || IsAlive(true)) return;
  if (!played_) return;  // a system that never played is not ended
  actedOnStop_ = true;
  if (stopAction == ParticleStopAction::Destroy)
    scene().Destroy(&sceneObject());
  else
    sceneObject().SetActive(false);
}

}  // namespace platform
