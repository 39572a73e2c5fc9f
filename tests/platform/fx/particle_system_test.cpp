/*
 * Steps ParticleSystem components through a TestWorld in fixed time steps and compares particle
 * counts, ages, colours, positions and play state with values worked out by hand. Tests that need
 * exact counts mostly build a silent one-shot system with Burst, change its settings and then call
 * Play; others add a system to an active object, where it plays on awake, and adjust it before the
 * first step. The random seed and the time scale are static state that outlives a world, so tests
 * that depend on the seed set it themselves, and the one that changes the time scale puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/fx/fx_module.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_systems.h"
#include "support/test_world.h"

using namespace platform;

namespace {
// Twenty steps make one second, which is the key to the step counts in these tests.
constexpr float kDt = 0.05f;  // exact in binary sums well enough for ages to 1e-5

// A one-shot burst: `count` particles at t = 0, each living `lifetime` seconds, still in place.
ParticleSystem* Burst(SceneObject* o, int count, float lifetime) {
  // Added while inactive so that playOnAwake can be switched off before the system wakes.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  o->SetActive(true);
  ps->looping = false;
  ps->duration = 1;
  ps->startLifetime = lifetime;
  ps->startSpeed = 0;
  // With no steady rate the burst is the only source of particles once Play is called, so counts
  // are exact.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {{0, count}};
  return ps;
}
}  // namespace

TEST(ParticleSystem, BurstParticlesLiveTheirLifetimeThenTheSystemStops) {
  testing_support::TestWorld world;
  auto* ps = Burst(world.Create("Pop"), 30, 0.5f);
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  world.Step(1, kDt);
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_NEAR(ps->particles()[0].age, kDt, 1e-6f) << "born at the start of the step";
  world.Step(8, kDt);  // age 0.45
  EXPECT_EQ(ps->particleCount(), 30);
  EXPECT_TRUE(ps->isPlaying()) << "a non-looping system plays until its particles are gone";
  world.Step(1, kDt);  // age 0.5: the end of their lives
  EXPECT_EQ(ps->particleCount(), 0);
  // Another 1.5 s passes the end of the one-second duration, where a looping system would burst
  // again.
  world.Step(30, kDt);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0) << "the burst does not repeat without looping";
}

TEST(ParticleSystem, RateBurstCyclesLoopsAndStartDelay) {
  testing_support::TestWorld world;
  auto* ps = world.Create("Fountain")->AddComponent<ParticleSystem>();
  // The system began to play when it was added; stopping it first lets the later Play start afresh
  // with the new delay.
  ps->Stop();
  // Nothing dies during the test, so the particle count equals the number emitted so far.
  ps->startLifetime = 100;
  ps->duration = 1;
  ps->looping = true;
  ps->emission.rateOverTime = 20;
  // Five particles at a time, three times, 0.1 s apart: at 0.55, 0.65 and 0.75 s of each loop. All
  // three fall in the second half, clear of the check at 0.5 s.
  ps->emission.bursts = {{0.55f, 5, 3, 0.1f, 1}};
  ps->startDelay = 0.5f;
  ps->Play();
  world.Step(10, kDt);  // the delay
  EXPECT_EQ(ps->particleCount(), 0);
  world.Step(10, kDt);  // half a loop: 10 from the rate, no burst yet
  EXPECT_EQ(ps->particleCount(), 10);
  world.Step(10, kDt);  // second half: 10 more and three cycles of 5
  EXPECT_EQ(ps->particleCount(), 35);
  world.Step(20, kDt);  // another whole loop, bursts again
  EXPECT_EQ(ps->particleCount(), 35 + 20 + 15);
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleSystem, ColourOverLifetimeFollowsTheGradientAtKeyTimes) {
  testing_support::TestWorld world;
  auto* ps = Burst(world.Create("Glow"), 1, 1.0f);
  ps->startColor = {1, 0.5f, 1, 0.8f};
  ps->colorOverLifetime.enabled = true;
  // Between keys the colour is interpolated and then multiplied by the start colour. At t = 0.05
  // the gradient is a tenth of the way from white to red, so green is 0.9 x 0.5 = 0.45, and alpha
  // is 0.95 x 0.8 = 0.76.
  ps->colorOverLifetime.color.colorKeys = {{Color(1, 1, 1), 0}, {Color(1, 0, 0), 0.5f}, {Color(0, 0, 1), 1}};
  ps->colorOverLifetime.color.alphaKeys = {{1, 0}, {0, 1}};
  ps->Play();
  struct Case {
    int frames;  // total steps of kDt
    Color expected;
  } cases[] = {{1, {1, 0.45f, 0.9f, 0.76f}},   // t = 0.05: start colour times an almost-white key
               {10, {1, 0, 0, 0.4f}},          // t = 0.5: the red key exactly, half alpha
               {15, {0.5f, 0, 0.5f, 0.2f}},    // t = 0.75: half way to blue
               {19, {0.1f, 0, 0.9f, 0.04f}}};  // t = 0.95
  int done = 0;
  for (const Case& c : cases) {
    // Frames are totals, so only the difference is stepped: 1, 9, 5 and then 4 steps.
    world.Step(c.frames - done, kDt);
    done = c.frames;
    ASSERT_EQ(ps->particleCount(), 1) << "frame " << c.frames;
    const Color got = ps->particles()[0].color;
    EXPECT_NEAR(got.r, c.expected.r, 1e-4f) << "frame " << c.frames;
    EXPECT_NEAR(got.g, c.expected.g, 1e-4f) << "frame " << c.frames;
    EXPECT_NEAR(got.b, c.expected.b, 1e-4f) << "frame " << c.frames;
    EXPECT_NEAR(got.a, c.expected.a, 1e-4f) << "frame " << c.frames;
  }
  ps->colorOverLifetime.enabled = false;  // the flag alone switches the module off
  world.Step(0);
  // The particle is 0.95 s old and lives for 1 s; a full kDt would end it before its colour could
  // be read, while 0.01 s leaves it alive.
  world.Step(1, 0.01f);
  EXPECT_EQ(ps->particles()[0].color, ps->startColor);
}

TEST(ParticleSystem, SizeOverLifetimeAndWorldScale) {
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Puff");
  o->transform().SetLocalScale({2, 2, 2});
  auto* ps = Burst(o, 1, 1.0f);
  ps->startSize = 0.5f;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size.keys = {{0, 1}, {1, 0}};
  ps->Play();
  // Half of the one-second life has passed, so the curve from 1 to 0 stands at 0.5 and the size is
  // 0.5 x 2 x 0.5 = 0.5.
  world.Step(10, kDt);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].size, 0.5f * 2 * 0.5f, 1e-4f) << "start size x scale x curve";
}

TEST(ParticleSystem, StopLetsParticlesFinishWhileClearRemovesThemAndKeepsPlaying) {
  testing_support::TestWorld world;
  auto* ps = world.Create("Dust")->AddComponent<ParticleSystem>();
  ps->startLifetime = 0.5f;
  ps->emission.rateOverTime = 40;
  // Each step adds 40 x 0.05 = 2 particles and each lives for ten steps, so a full stream holds 20
  // and every further step retires two.
  world.Step(10, kDt);
  const int live = ps->particleCount();
  ASSERT_EQ(live, 20);

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  // A stopped system counts as alive while it still has particles, so isPlaying and IsAlive differ
  // here.
  EXPECT_TRUE(ps->IsAlive());
  world.Step(1, kDt);
  EXPECT_EQ(ps->particleCount(), live - 2) << "no new particles, the oldest die on time";
  world.Step(10, kDt);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  world.Step(10, kDt);
  ASSERT_EQ(ps->particleCount(), 20);
  // Clear drops the particles but leaves the play state alone, unlike the Stop with
  // StopEmittingAndClear at the end.
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  world.Step(1, kDt);
  EXPECT_EQ(ps->particleCount(), 2) << "a cleared system goes on emitting";

  ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, PlayAndStopReachChildSystemsAndPauseFreezes) {
  testing_support::TestWorld world;
  SceneObject* root = world.Create("Effect");
  auto* a = root->AddComponent<ParticleSystem>();
  auto* b = world.Create("Sparks", &root->transform())->AddComponent<ParticleSystem>();
  // The calls on the parent's system reach the child's too, so b is checked although only a is
  // told to stop, play or pause.
  a->Stop();
  EXPECT_FALSE(b->isPlaying());
  a->Play();
  EXPECT_TRUE(b->isPlaying());
  world.Step(4, kDt);
  const int count = b->particleCount();
  const float age = b->particles()[0].age;
  a->Pause();
  world.Step(4, kDt);
  EXPECT_EQ(b->particleCount(), count);
  EXPECT_EQ(b->particles()[0].age, age);
  // Play after Pause continues from the frozen state: the first particle grows older instead of
  // being replaced by a newborn.
  a->Play();
  world.Step(1, kDt);
  EXPECT_GT(b->particles()[0].age, age);
  // Passing false limits the stop to this system.
  b->Stop(false);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());
}

TEST(ParticleSystem, DestroyWhenDoneWaitsForEveryParticleBelow) {
  testing_support::TestWorld world;
  SceneObject* root = world.Create("Explosion");
  auto* ps = Burst(root, 10, 0.2f);
  ps->duration = 0.2f;
  ps->stopAction = ParticleStopAction::Destroy;
  auto* smoke = Burst(world.Create("Smoke", &root->transform()), 5, 0.6f);
  smoke->duration = 0.5f;
  // Starts the smoke as well, since it sits on a child object; its particles live for 0.6 s
  // against the root's 0.2 s.
  ps->Play();
  // The handle can still be asked once the object is destroyed, when the raw pointers root, ps and
  // smoke must no longer be used.
  Ref<SceneObject> handle(root);
  world.Step(8, kDt);  // 0.4 s: the root's particles are gone, the smoke's are not
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_GT(smoke->particleCount(), 0);
  EXPECT_TRUE(Alive(handle));
  // Now at 0.7 s, past both the smoke's 0.5 s duration and its particles' 0.6 s lives, so nothing
  // below the root holds back the destroy.
  world.Step(6, kDt);
  EXPECT_FALSE(Alive(handle)) << "destroyed at the end of the frame its last particle died";

  // Disable parks the object instead; a system that never played is never ended.
  SceneObject* other = world.Create("Flame");
  auto* flame = Burst(other, 3, 0.1f);
  flame->duration = 0.1f;
  flame->stopAction = ParticleStopAction::Disable;
  // Half a second is well past the flame's 0.1 s duration, yet its stop action must not fire
  // because Play has not been called.
  world.Step(10, kDt);
  EXPECT_TRUE(other->activeSelf());
  flame->Play();
  world.Step(10, kDt);
  EXPECT_FALSE(other->activeSelf());
}

TEST(ParticleSystem, WorldParticlesStayBehindLocalOnesFollow) {
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Trail");
  auto* ps = Burst(o, 1, 10);
  ps->simulationSpace = ParticleSimulationSpace::World;
  // Without a shape the particle is born exactly at the object's origin, so any offset found later
  // comes from the move.
  ps->shape.enabled = false;
  auto* local = Burst(world.Create("Halo", &o->transform()), 1, 10);
  local->shape.enabled = false;
  ps->Play();
  // Both particles must be born before the object moves; otherwise the world-space one would start
  // at the new place.
  world.Step(1, kDt);
  o->transform().SetPosition({5, 0, 0});
  world.Step(1, kDt);
  // Particle positions are in each system's own simulation space, so both are brought to world
  // space before they are compared.
  const Vec3 worldPos = Vec3(ps->SimulationToWorld() * Vec4(ps->particles()[0].position, 1));
  const Vec3 localPos = Vec3(local->SimulationToWorld() * Vec4(local->particles()[0].position, 1));
  EXPECT_NEAR(worldPos.x, 0, 1e-5f);
  EXPECT_NEAR(localPos.x, 5, 1e-5f);
}

TEST(ParticleSystem, GravityAndShapesPlaceAndAimParticles) {
  testing_support::TestWorld world;
  // A fixed seed gives the same random placements on every run.
  Random::Seed(3);
  struct Case {
    ParticleShapeType type;
    const char* name;
  } cases[] = {{ParticleShapeType::Sphere, "sphere"},
               {ParticleShapeType::Hemisphere, "hemisphere"},
               {ParticleShapeType::Cone, "cone"},
               {ParticleShapeType::Box, "box"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ps = Burst(world.Create(c.name), 200, 10);
    // A speed above zero is needed for the normalised velocity below to be defined.
    ps->startSpeed = 1;
    ps->shape.shapeType = c.type;
    ps->shape.radius = 2;
    ps->shape.angle = 30;
    ps->shape.boxSize = {1, 2, 3};
    // Emit adds the particles at once, without Play or a step, so positions and velocities are
    // read exactly as the shape gave them.
    ps->Emit(200);
    ASSERT_EQ(ps->particleCount(), 200);
    for (const Particle& p : ps->particles()) {
      const Vec3 dir = glm::normalize(p.velocity);
      switch (c.type) {
        case ParticleShapeType::Sphere:
          ASSERT_LE(glm::length(p.position), 2.0f + 1e-4f);
          break;
        case ParticleShapeType::Hemisphere:
          ASSERT_LE(glm::length(p.position), 2.0f + 1e-4f);
          ASSERT_GE(p.position.z, 0);
          break;
        case ParticleShapeType::Cone:
          // Cone particles start on a flat disc at z = 0 and fly within 30 degrees of +Z, so dir.z
          // is at least cos 30, about 0.866.
          ASSERT_NEAR(p.position.z, 0, 1e-5f);
          ASSERT_LE(glm::length(p.position), 2.0f + 1e-4f);
          ASSERT_GE(dir.z, std::cos(glm::radians(30.0f)) - 1e-4f);
          break;
        case ParticleShapeType::Box:
          // The box is centred on the origin, so the limits are half of its sides 1, 2 and 3.
          ASSERT_LE(std::abs(p.position.x), 0.5f + 1e-5f);
          ASSERT_LE(std::abs(p.position.y), 1.0f + 1e-5f);
          ASSERT_LE(std::abs(p.position.z), 1.5f + 1e-5f);
          ASSERT_NEAR(dir.z, 1, 1e-5f);
          break;
      }
    }
  }
  auto* falling = Burst(world.Create("Rain"), 1, 10);
  falling->shape.enabled = false;
  falling->gravityModifier = 1;
  falling->Play();
  world.Step(20, kDt);  // one second of free fall
  // Free fall gives 0.5 x 9.81 x 1 = 4.905 down. The tolerance is tight on purpose: plain Euler
  // steps of 0.05 s would be about 0.25 off.
  EXPECT_NEAR(falling->particles()[0].position.y, -0.5f * 9.81f, 0.05f);
}

TEST(ParticleSystem, SeededRunsRepeatAndTimeScaleZeroFreezes) {
  auto run = [](std::uint64_t seed) {
    testing_support::TestWorld world;
    // Seeded before the system is added, because the system's own draws follow the run's seed.
    Random::Seed(seed);
    auto* ps = world.Create("Spray")->AddComponent<ParticleSystem>();
    ps->startSpeed = {1, 3};
    ps->startLifetime = {1, 2};
    ps->shape.shapeType = ParticleShapeType::Sphere;
    world.Step(30, kDt);
    std::vector<Vec3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return out;
  };
  EXPECT_EQ(run(11), run(11));
  EXPECT_NE(run(11), run(12));

  testing_support::TestWorld world;
  auto* ps = world.Create("Spray")->AddComponent<ParticleSystem>();
  world.Step(5, kDt);
  const int count = ps->particleCount();
  Time::SetTimeScale(0);
  world.Step(10, kDt);
  EXPECT_EQ(ps->particleCount(), count);
  // The scale is static and would otherwise go on freezing whatever is stepped after this test.
  Time::SetTimeScale(1);
}

TEST(ParticleSystem, ParticlesNeverDrawFromTheSharedGenerator) {
  // However much the effects emit, the game's own sequence goes on where it was; their own
  // draws still follow the run's seed.
  struct Case {
    const char* name;
    int frames;
    bool bursts;
  } cases[] = {{"idle", 0, false}, {"stream", 30, false}, {"chancy bursts", 30, true}};
  auto run = [](const Case& c, std::uint64_t seed) {
    testing_support::TestWorld world;
    Random::Seed(seed);
    auto* ps = world.Create("Spray")->AddComponent<ParticleSystem>();
    ps->startSpeed = {1, 3};
    ps->startLifetime = {1, 2};
    ps->startSize = {0.1f, 0.5f};
    ps->shape.shapeType = ParticleShapeType::Sphere;
    // Up to ten cycles of five particles, 0.05 s apart from 0.1 s on, each with an even chance of
    // firing, so that the chance draws are covered as well.
    if (c.bursts) ps->emission.bursts = {{0.1f, 5, 10, 0.05f, 0.5f}};
    world.Step(c.frames, kDt);
    std::vector<float> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position.x);
    // The last entry is the shared generator's next draw, taken after the particles have run.
    // Values below 2^20 fit a float exactly, so the later comparison loses nothing.
    out.push_back(static_cast<float>(Random::Range(0, 1 << 20)));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Random::Seed(5);
    // The first draw after seed 5 with no particles around; a run with the same seed must end on
    // this very value.
    const int untouched = Random::Range(0, 1 << 20);
    const std::vector<float> first = run(c, 5);
    EXPECT_EQ(first.back(), static_cast<float>(untouched));
    EXPECT_EQ(run(c, 5), first);
    if (c.frames > 0) {
      EXPECT_NE(run(c, 6), run(c, 5)) << "the run's seed still steers the particles";
    }
  }
}

TEST(ParticleSystem, OutOfSightOnlyCountsTimeAndCatchesUpByAtMostALifetime) {
  // A stream of one-second particles, two seconds into its five-second loop, is paused for
  // `away` seconds. Only systems that end nothing and loop may pause; the others go on.
  struct Case {
    const char* what;
    bool looping;
    ParticleStopAction stopAction;
    bool stopWhileAway;
    float away;
    bool pauses;
    float advance;  // how far the loop's clock has moved on once back in sight
  } cases[] = {
      {"a short absence is made up in full", true, ParticleStopAction::None, false, 0.5f, true, 0.5f},
      {"a long one by a lifetime at most", true, ParticleStopAction::None, false, 2.0f, true, 1.0f},
      {"a system that ends cannot pause", false, ParticleStopAction::None, false, 0.5f, false, 0.5f},
      {"nor one with a stop action", true, ParticleStopAction::Disable, false, 0.5f, false, 0.5f},
  };
  // In the pausing cases ResumeInSight makes up the lost time, at most one lifetime of it: 0.5 s
  // away gives 0.5, but 2 s gives 1. In the other cases the clock simply ran on during the 0.5 s,
  // so there is nothing left to make up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld world;
    auto* ps = world.Create("Stream")->AddComponent<ParticleSystem>();
    ps->looping = c.looping;
    ps->stopAction = c.stopAction;
    ps->startLifetime = 1;
    ps->startSpeed = 1;
    ps->emission.rateOverTime = 40;
    world.Step(40, kDt);
    const float before = ps->time();
    const int count = ps->particleCount();
    ps->PauseOutOfSight();
    EXPECT_EQ(ps->isOutOfSight(), c.pauses);
    // Rounded rather than cut off, since 0.5 / 0.05 in floats may land just below 10 and lose a
    // step.
    world.Step(static_cast<int>(std::lround(c.away / kDt)), kDt);
    if (c.pauses) {
      EXPECT_EQ(ps->time(), before) << "nothing moves out of sight";
      EXPECT_EQ(ps->particleCount(), count);
    }
    ps->ResumeInSight();
    EXPECT_FALSE(ps->isOutOfSight());
    EXPECT_NEAR(ps->time(), before + c.advance, 1e-4f);
    float oldest = 0;
    for (const Particle& p : ps->particles()) oldest = std::max(oldest, p.age);
    EXPECT_LE(oldest, 1.0f);
    // Forty per second living for one second make 40; the slack of 2 is what one step emits.
    EXPECT_NEAR(ps->particleCount(), 40, 2) << "a full stream, as if it had never stopped";
  }

  // Stopped while away, a system no longer pauses: it catches up and then finishes by itself.
  testing_support::TestWorld world;
  auto* ps = world.Create("Stream")->AddComponent<ParticleSystem>();
  ps->startLifetime = 1;
  ps->emission.rateOverTime = 40;
  world.Step(40, kDt);
  ps->PauseOutOfSight();
  world.Step(10, kDt);
  ps->Stop();
  world.Step(1, kDt);
  EXPECT_FALSE(ps->isOutOfSight());
  // A full second covers the one-second life of even the youngest particle.
  world.Step(20, kDt);
  EXPECT_EQ(ps->particleCount(), 0) << "its last particles lived out their lives";
}

TEST(ParticleSystem, ReachCoversEveryParticleItCouldEverHave) {
  struct Case {
    const char* what;
    ParticleShapeType shape;
    float gravity;
    float scale;
  } cases[] = {{"cone", ParticleShapeType::Cone, 0, 1},
               {"falling sphere", ParticleShapeType::Sphere, 1.5f, 1},
               {"scaled box", ParticleShapeType::Box, 0, 3},
               {"rising hemisphere", ParticleShapeType::Hemisphere, -0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TestWorld world;
    SceneObject* o = world.Create("Spray");
    o->transform().SetPosition({3, 1, -2});
    o->transform().SetLocalScale(Vec3(c.scale));
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->shape.shapeType = c.shape;
    ps->shape.radius = 1.5f;
    ps->shape.boxSize = {2, 1, 4};
    ps->shape.position = {0.5f, 0, 0};
    ps->startLifetime = {0.5f, 1.5f};
    ps->startSpeed = {1, 4};
    ps->startSize = {0.2f, 0.6f};
    ps->gravityModifier = c.gravity;
    ps->emission.rateOverTime = 200;
    // Taken before any particle exists, so the bound has to come from the settings alone.
    const float reach = ps->Reach();
    float farthest = 0;
    // Forty steps are 2 s, longer than the longest life of 1.5 s, so some particles are followed
    // from birth to death.
    for (int frame = 0; frame < 40; ++frame) {
      world.Step(1, kDt);
      for (const Particle& p : ps->particles()) {
        const Vec3 at = Vec3(ps->SimulationToWorld() * Vec4(p.position, 1));
        // Measured from the object's position, which is away from the world origin, and widened by
        // the particle's size so that its extent is covered too.
        farthest = std::max(farthest, glm::length(at - o->transform().position()) + p.size);
      }
    }
    EXPECT_LE(farthest, reach);
    EXPECT_GT(farthest, reach * 0.4f) << "not so loose that nothing is ever paused";
  }
}

TEST(ParticleSystem, TemplatesStayIdleAndInstancesPlayOnAwake) {
  RegisterFxComponents();
  testing_support::TestWorld world;
  // Systems in a dormant scene do not start on awake, so a template keeps its settings without
  // emitting.
  Scene templates(Scene::Mode::Dormant);
  SceneObject* prefab = templates.CreateObject("Storm");
  auto* tpl = prefab->AddComponent<ParticleSystem>();
  tpl->startColor = {1, 0.5f, 0, 0.5f};
  tpl->emission.bursts = {{0, 12}};
  tpl->emission.rateOverTime = 0;
  EXPECT_FALSE(tpl->isPlaying());
  SceneObject* copy = world.scene().Instantiate(*prefab);
  auto* ps = copy->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->startColor, Color(1, 0.5f, 0, 0.5f));
  world.Step(1, kDt);
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_EQ(tpl->particleCount(), 0);
  // Only the copy is listed in this world's scene; the template belongs to the other one.
  EXPECT_EQ(world.scene().System<ParticleSystems>().Systems().size(), 1u);
  copy->SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0) << "a deactivated effect vanishes";
  EXPECT_TRUE(world.scene().System<ParticleSystems>().Systems().empty());
}

TEST(ParticleSystem, AbsurdRatesAndCapsFromContentStayBounded) {
  testing_support::TestWorld world;
  auto* ps = world.Create("Flood")->AddComponent<ParticleSystem>();
  // One step of this rate asks for about 5e28 particles, far beyond any integer type, so the
  // amount has to be limited before it becomes a count.
  ps->emission.rateOverTime = 1e30f;
  ps->maxParticles = 2000000000;
  world.Step(1, kDt);
  EXPECT_EQ(ps->particleCount(), ParticleSystem::kParticleLimit);
  ps->maxParticles = 50;
  // Empties the full system first, so the 50 counted below were all emitted under the new cap.
  ps->Clear();
  world.Step(2, kDt);
  EXPECT_EQ(ps->particleCount(), 50);
}
