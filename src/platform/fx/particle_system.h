#pragma once
// ParticleSystem: emits, moves and ages particles on the CPU, once a frame in the Animate phase
// (after tweens and animators; see scene_system.h), in scaled game time, so a time scale of 0
// freezes it. Each system draws from a RandomStream of its own, seeded when it is enabled from the
// run's seed (see ParticleSystems), so a seeded run is the same run and the particles never move
// the game's shared sequence, however often they are simulated.
//
// Play / Stop / Clear act on the whole subtree of particle systems by default, as an effect
// template made of several systems is played as one. The object's world scale scales the whole
// effect (shape, speeds, sizes). Particles hold their position in the simulation space: the
// object's own space (Local: they move with it) or the world (World: they stay where emitted).

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/fx/particle_values.h"
#include "platform/render/gradient.h"

namespace platform {

enum class ParticleSimulationSpace : std::int32_t { Local, World };
enum class ParticleShapeType : std::int32_t { Sphere, Hemisphere, Cone, Box };
/// What happens when a system has stopped and its last particle (in its subtree) has died.
enum class ParticleStopAction : std::int32_t { None, Disable, Destroy };
enum class ParticleStopBehavior : std::int32_t { StopEmitting, StopEmittingAndClear };

template <>
struct EnumNames<ParticleSimulationSpace> {
  static constexpr EnumEntry entries[] = {{"Local", 0}, {"World", 1}};
};
template <>
struct EnumNames<ParticleShapeType> {
  static constexpr EnumEntry entries[] = {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}};
};
template <>
struct EnumNames<ParticleStopAction> {
  static constexpr EnumEntry entries[] = {{"None", 0}, {"Disable", 1}, {"Destroy", 2}};
};

struct ParticleBurst {
  /// Seconds into each loop of the system.
  float time = 0;
  std::int32_t count = 10;
  /// How many times it fires per loop, `interval` seconds apart.
  std::int32_t cycles = 1;
  float interval = 0.01f;
  /// Chance in [0, 1] that each cycle fires.
  float probability = 1;
  void Reflect(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "count", count);
    Field(v, "cycles", cycles);
    Field(v, "interval", interval);
    Field(v, "probability", probability);
  }
};

struct ParticleEmission {
  bool enabled = true;
  /// Particles per second while emitting.
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
  void Reflect(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "rateOverTime", rateOverTime);
    Field(v, "bursts", bursts);
  }
};

/// Where particles start and which way they go, in the object's space (then `position` and
/// `rotation` offset the shape). Sphere: anywhere in the ball, outwards. Hemisphere: the half
/// towards +Z. Cone: from a disk of `radius` facing +Z, spreading up to `angle` degrees. Box: in
/// a box of `boxSize`, along +Z.
struct ParticleShape {
  bool enabled = true;
  ParticleShapeType shapeType = ParticleShapeType::Cone;
  float radius = 1;
  /// 0 emits from the surface only, 1 from the whole volume.
  float radiusThickness = 1;
  float angle = 25;
  Vec3 boxSize{1, 1, 1};
  Vec3 position{0, 0, 0};
  /// Euler degrees.
  Vec3 rotation{0, 0, 0};
  void Reflect(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "shapeType", shapeType);
    Field(v, "radius", radius);
    Field(v, "radiusThickness", radiusThickness);
    Field(v, "angle", angle);
    Field(v, "boxSize", boxSize);
    Field(v, "position", position);
    Field(v, "rotation", rotation);
  }
};

/// Multiplies each particle's start colour by the gradient at its normalised age.
struct ParticleColorOverLifetime {
  bool enabled = false;
  Gradient color;
  void Reflect(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "color", color);
  }
};

/// Multiplies each particle's start size by the curve at its normalised age.
struct ParticleSizeOverLifetime {
  bool enabled = false;
  LinearCurve size;
  void Reflect(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "size", size);
  }
};

/// Spin in degrees per second, drawn once per particle.
struct ParticleRotationOverLifetime {
  bool enabled = false;
  MinMaxFloat angularVelocity{0};
  void Reflect(FieldVisitor& v) {
    Field(v, "enabled", enabled);
    Field(v, "angularVelocity", angularVelocity);
  }
};

/// One live particle. `position` and `velocity` are in the simulation space; `size` is in world
/// units (scale applied), `rotation` in degrees about the view axis, `color` the final colour.
struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float startSize = 1;
  float size = 1;
  float rotation = 0;
  float angularVelocity = 0;
  Color startColor;
  Color color;
};

class ParticleSystem : public Component {
 public:
  /// Read by the render phase (see ComponentType::drawn).
  static constexpr bool kDrawn = true;
  static constexpr const char* kTypeName = "ParticleSystem";
  void Reflect(FieldVisitor& v) override;

  // ---- main settings ----
  /// Seconds of one loop; emission ends after it unless looping.
  float duration = 5;
  bool looping = true;
  /// Seconds between Play and the first emission.
  float startDelay = 0;
  MinMaxFloat startLifetime{5};
  MinMaxFloat startSpeed{5};
  MinMaxFloat startSize{1};
  /// Degrees.
  MinMaxFloat startRotation{0};
  Color startColor = Color::White();
  /// Multiplies the world's gravity (9.81 m/s^2 down).
  float gravityModifier = 0;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  /// Live particles at most (content may ask for up to kParticleLimit).
  std::int32_t maxParticles = 1000;
  static constexpr std::int32_t kParticleLimit = 100000;
  /// Plays when the component is enabled (so when an instance is created).
  bool playOnAwake = true;
  ParticleStopAction stopAction = ParticleStopAction::None;

  ParticleEmission emission;
  ParticleShape shape;
  ParticleColorOverLifetime colorOverLifetime;
  ParticleSizeOverLifetime sizeOverLifetime;
  ParticleRotationOverLifetime rotationOverLifetime;

  // ---- control ----
  /// Starts (or resumes emission of) this system and, with `withChildren`, every system below.
  /// A stopped system starts its loop from the beginning; live particles are kept.
  void Play(bool withChildren = true);
  /// Ends emission; live particles finish their lives (or vanish with StopEmittingAndClear).
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  /// Freezes the system where it is; Play resumes it.
  void Pause(bool withChildren = true);
  /// Removes every live particle; playing systems go on emitting.
  void Clear(bool withChildren = true);
  /// Plays at once `count` particles as the shape would, whether playing or not.
  void Emit(int count);

  /// From Play until Stop, or until a non-looping system's emission and particles are over.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  /// Playing, or particles still alive (in the subtree too with `withChildren`).
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current loop.
  float time() const { return time_; }

  /// The live particles, for the renderer and tests.
  const std::vector<Particle>& particles() const { return particles_; }
  /// Maps simulation space to world space (identity for World simulation).
  Mat4 SimulationToWorld() const;

  /// Advances by `dt` seconds of game time (the ParticleSystems scene system calls it).
  void Simulate(float dt);

  // ---- out of sight ----
  // The renderer pauses what the camera cannot see. Only a playing, looping system that ends
  // nothing may pause: its state a lifetime on no longer depends on when it started, so the
  // catch-up below looks like a system that never stopped, and no game object waits on it.
  bool PausesOutOfSight() const { return playing_ && looping && stopAction == ParticleStopAction::None; }
  /// From now on Simulate only counts the time, until ResumeInSight (or until the system may no
  /// longer pause, when it catches up by itself).
  void PauseOutOfSight();
  /// Advances by the time spent out of sight, at most the particles' longest lifetime.
  void ResumeInSight();
  bool isOutOfSight() const { return outOfSight_; }
  /// How far from the object's origin, world units, any particle of the system may reach,
  /// counting its size; `stretch` is the renderer's length per unit of speed (0: square).
  float Reach(float stretch = 0) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  /// What a step's emissions and moves need of the object's placement, worked out once a step.
  struct Placement {
    bool local;
    float scale;  // WorldScale()
    Mat4 toWorld;
    Vec3 gravity;  // in the simulation space
  };

  void PlaySelf();
  void StopSelf(ParticleStopBehavior behavior);
  Placement CurrentPlacement() const;
  void EmitAt(const Placement& place, int count, float age);
  void AdvanceParticles(const Placement& place, float dt);
  void Refresh(Particle& p, float scaleForSize) const;
  void CheckStopAction();
  float WorldScale() const;
  std::size_t Capacity() const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool played_ = false;
  bool actedOnStop_ = false;
  float time_ = 0;
  float delayLeft_ = 0;
  float emitCarry_ = 0;
  std::vector<std::int32_t> burstCyclesDone_;
  RandomStream random_;
  bool outOfSight_ = false;
  float outOfSightFor_ = 0;  // game seconds
};

}  // namespace platform
