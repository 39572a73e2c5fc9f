#include "platform/fx/particle_systems.h"

#include <algorithm>

#include "platform/fx/particle_system.h"

namespace platform {

// Mixed with a constant so that the particles' sequences are not the shared generator's own.
ParticleSystems::ParticleSystems(Scene& scene)
    : SceneSystem(scene), seeds_(Random::CurrentSeed() ^ 0x7061727469636c65ull) {}

void ParticleSystems::Animate(float deltaTime, float /*unscaledDeltaTime*/) {
  stepping_ = true;
  // A stop action may disable systems (Remove) while we go; the index loop sees the nulls.
  const std::size_t n = systems_.size();
  // Indexing survives a push_back that reallocates systems_ during Simulate, where an iterator
  // would dangle.
  for (std::size_t i = 0; i < n; ++i)
    if (ParticleSystem* s = systems_[i]) s->Simulate(deltaTime);
  stepping_ = false;
  std::erase(systems_, nullptr);
}

void ParticleSystems::Add(ParticleSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void ParticleSystems::Remove(ParticleSystem* system) {
  auto it = std::find(systems_.begin(), systems_.end(), system);
  if (it == systems_.end()) return;
  // With A, B, C and A removing itself at i = 0, erasing would move B into slot 0, so i = 1 would
  // skip it.
  if (stepping_)
    *it = nullptr;
  else
    systems_.erase(it);
}

std::vector<ParticleSystem*> ParticleSystems::Systems() const {
  std::vector<ParticleSystem*> out;
  for (ParticleSystem* s : systems_)
    if (s) out.push_back(s);
  return out;
}

}  // namespace platform
