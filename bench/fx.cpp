// Particle simulation: 20 effects of 200 live particles each, stepped one frame (target: under
// 0.5 ms a frame). Every module a typical effect uses is on: rate emission, a sphere shape,
// gravity, colour and size over lifetime, spin; half of them simulate in world space.

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_systems.h"

using namespace platform;

namespace {

void ConfigureEffect(ParticleSystem& ps, int index) {
  ps.startLifetime = {0.8f, 1.2f};
  ps.startSpeed = {1, 3};
  ps.startSize = {0.1f, 0.3f};
  ps.startColor = {1, 0.6f, 0.2f, 1};
  ps.gravityModifier = 0.3f;
  ps.maxParticles = 200;
  ps.emission.rateOverTime = 400;  // keeps the system at its cap
  ps.shape.shapeType = ParticleShapeType::Sphere;
  ps.shape.radius = 0.5f;
  ps.simulationSpace = index % 2 ? ParticleSimulationSpace::World : ParticleSimulationSpace::Local;
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color.colorKeys = {
      {Color(1, 1, 1), 0}, {Color(1, 0.2f, 0), 0.6f}, {Color(0.2f, 0.2f, 0.2f), 1}};
  ps.colorOverLifetime.color.alphaKeys = {{0, 0}, {1, 0.1f}, {0, 1}};
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.size.keys = {{0, 0.5f}, {0.3f, 1}, {1, 0}};
  ps.rotationOverLifetime.enabled = true;
  ps.rotationOverLifetime.angularVelocity = {-90, 90};
}

void BM_TwentyEffectsOf200Particles(benchmark::State& state) {
  Log::SetQuiet(true);
  Random::Seed(1);
  Scene scene;
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 20; ++i) {
    SceneObject* o = scene.CreateObject("Effect" + std::to_string(i));
    o->transform().SetPosition({static_cast<float>(i), 0, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ConfigureEffect(*ps, i);
    systems.push_back(ps);
  }
  auto& runner = scene.System<ParticleSystems>();
  constexpr float dt = 1.0f / 60.0f;
  for (int i = 0; i < 60; ++i) runner.Animate(dt, dt);  // fill every system up to its cap
  for (auto _ : state) {
    runner.Animate(dt, dt);
    benchmark::DoNotOptimize(systems[0]->particles().data());
  }
  int live = 0;
  for (ParticleSystem* ps : systems) live += ps->particleCount();
  state.counters["particles"] = live;
}
BENCHMARK(BM_TwentyEffectsOf200Particles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
