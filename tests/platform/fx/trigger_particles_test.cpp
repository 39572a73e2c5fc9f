#include "platform/fx/trigger_particles.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "support/test_world.h"

using namespace platform;

namespace {
// A pool 8 m wide and 12 m long from its object's origin, with a splash and a wake at its
// surface, and a body that may enter it.
struct Pool {
  testing_support::TestWorld world;
  TriggerParticles* effects = nullptr;
  ParticleSystem* splash = nullptr;
  ParticleSystem* wake = nullptr;
  BoxCollider* body = nullptr;

  explicit Pool(const std::string& bodyTag) {
    SceneObject* pool = world.Create("Pool");
    pool->transform().SetPosition({10, 0, 100});
    auto* box = pool->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->center = {0, 0.4f, 6};
    box->size = {8, 0.8f, 12};
    splash = Emitter(pool, "Splash");
    wake = Emitter(pool, "Wake");
    effects = pool->AddComponent<TriggerParticles>();
    effects->tag = "Player";
    effects->burst = splash;
    effects->follow = wake;
    SceneObject* b = world.Create("Body");
    b->tag = bodyTag;
    body = b->AddComponent<BoxCollider>();
    world.Step();
    EXPECT_FALSE(splash->isPlaying());
    EXPECT_FALSE(wake->isPlaying());
  }
  ParticleSystem* Emitter(SceneObject* pool, const char* name) {
    SceneObject* o = world.Create(name, &pool->transform());
    o->transform().SetLocalPosition({0, 0.85f, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->looping = true;
    // Made in code, it has already woken and started; a pool's effects wait for a body.
    ps->Stop();
    ps->Clear();
    return ps;
  }
  void PutBody(const Vec3& at) { body->transform().SetPosition(at); }
};
}  // namespace

TEST(TriggerParticles, SplashesWhereTheBodyEntersAndTheWakeFollowsItWhileOverThePool) {
  Pool pool("Player");
  pool.PutBody({11, 0.5f, 101});
  pool.effects->OnTriggerEnter(*pool.body);
  EXPECT_TRUE(pool.splash->isPlaying());
  const Vec3 s = pool.splash->transform().position();
  EXPECT_FLOAT_EQ(s.x, 11);
  EXPECT_FLOAT_EQ(s.z, 101);
  EXPECT_FLOAT_EQ(s.y, 0.85f) << "the splash keeps to the water's surface";

  pool.world.Step();
  EXPECT_TRUE(pool.wake->isEmitting());
  pool.PutBody({8, 2, 110});  // swimming on, a little above the surface
  pool.world.Step();
  EXPECT_TRUE(pool.wake->isEmitting());
  const Vec3 w = pool.wake->transform().position();
  EXPECT_FLOAT_EQ(w.x, 8);
  EXPECT_FLOAT_EQ(w.z, 110);
  EXPECT_FLOAT_EQ(w.y, 0.85f);

  pool.PutBody({10, 0.5f, 113});  // past the pool's far end (z 112)
  pool.world.Step();
  EXPECT_FALSE(pool.wake->isEmitting());
  pool.PutBody({10, 0.5f, 110});  // back over it without entering again: the wake waits for an entry
  pool.world.Step();
  EXPECT_FALSE(pool.wake->isEmitting());
}

// A body's collider reaches into the volume before its middle is over the box: the wake starts
// once it is over, and the splash is where it came in.
TEST(TriggerParticles, AWakeWaitsUntilABodyEnteringAtTheEdgeIsOverThePool) {
  Pool pool("Player");
  pool.PutBody({10, 0.5f, 99.6f});  // the box begins at z = 100
  pool.effects->OnTriggerEnter(*pool.body);
  pool.world.Step();
  EXPECT_TRUE(pool.splash->isPlaying());
  EXPECT_FALSE(pool.wake->isEmitting());
  pool.PutBody({10, 0.5f, 100.5f});
  pool.world.Step();
  EXPECT_TRUE(pool.wake->isEmitting());
}

TEST(TriggerParticles, BodiesWithAnotherTagSetNothingOff) {
  Pool pool("Untagged");
  pool.PutBody({11, 0.5f, 101});
  pool.effects->OnTriggerEnter(*pool.body);
  pool.world.Step();
  EXPECT_FALSE(pool.splash->isPlaying());
  EXPECT_FALSE(pool.wake->isEmitting());
}
