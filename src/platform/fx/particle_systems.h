#pragma once
// ParticleSystems: the scene system that steps every enabled ParticleSystem once a frame, in the
// Animate phase at system_order::kParticles (after tweens and animators), in game time. It also
// hands each system, as it is enabled, the seed of its own generator: drawn from a sequence that
// starts at the run's seed, in the order the systems are enabled, which the game decides.

#include <vector>

#include "platform/core/random.h"
#include "platform/core/scene_system.h"

namespace platform {

class ParticleSystem;

class ParticleSystems final : public SceneSystem {
 public:
  explicit ParticleSystems(Scene& scene);
  int order() const override { return system_order::kParticles; }
  void Animate(float deltaTime, float unscaledDeltaTime) override;

  /// Called by ParticleSystem on enable and disable. Systems added during a step join the next.
  void Add(ParticleSystem* system);
  void Remove(ParticleSystem* system);
  /// Every enabled system, in the order they were enabled.
  std::vector<ParticleSystem*> Systems() const;
  /// The seed for the next system enabled.
  std::uint64_t NextSeed() { return seeds_(); }

 private:
  std::vector<ParticleSystem*> systems_;  // nullptr marks a slot removed during a step
  bool stepping_ = false;
  RandomStream seeds_;
};

}  // namespace platform
