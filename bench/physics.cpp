// Physics hot paths.
//  - WallPieces: the pieces of a broken wall (200 dynamic boxes) falling onto a course of 500
//    static colliders, 500 fixed steps, once through our components and once as the same scene
//    written directly against Bullet with the same world settings. The program prints both median
//    times and their ratio, in every report mode (target: our layer costs at most 1.25 times raw
//    Bullet).
//  - Raycast10k: 10,000 ray casts against 1,000 spheres (target: under 2 ms for all of them), and
//    the same casts through Bullet's own ray test for reference.
//  - StepWith1000Statics: one fixed step of a scene of 1,000 resting static colliders and one
//    body sliding along them: the step's cost should follow what moved, not what exists.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "median_times.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 500;
constexpr int kStatics = 500;
constexpr int kPieces = 200;

// ---- the scene, described once and built twice ----------------------------------------------

struct StaticDef {
  int kind;  // 0 box, 1 sphere, 2 capsule (along Y)
  Vec3 position;
  Vec3 size;  // box size, or (radius, height, 0)
};
struct PieceDef {
  Vec3 position;
  Vec3 velocity;
};

struct Course {
  std::vector<StaticDef> statics;
  std::vector<PieceDef> pieces;
};

const Course& TheCourse() {
  static const Course course = [] {
    Course c;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 100 ground tiles, 4 m square, top face at y = 0, covering x in [-20, 20], z in [0, 40].
    for (int i = 0; i < 10; ++i)
      for (int k = 0; k < 10; ++k)
        c.statics.push_back({0, {-18.0f + 4.0f * i, -0.5f, 2.0f + 4.0f * k}, {4, 1, 4}});
    // 400 obstacles standing on the tiles.
    while (static_cast<int>(c.statics.size()) < kStatics) {
      const int kind = static_cast<int>(c.statics.size()) % 3;
      const Vec3 at{-19.0f + 38.0f * unit(rng), 0, 1.0f + 38.0f * unit(rng)};
      if (kind == 0)
        c.statics.push_back({0, at + Vec3(0, 0.5f, 0), {1, 1, 1}});
      else if (kind == 1)
        c.statics.push_back({1, at + Vec3(0, 0.4f, 0), {0.4f, 0, 0}});
      else
        c.statics.push_back({2, at + Vec3(0, 1.0f, 0), {0.3f, 2.0f, 0}});
    }
    // The wall: 20 x 10 pieces of 0.5 m, thrown forward and up as the break does.
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 20; ++col)
        c.pieces.push_back({{-5.0f + 0.55f * col, 1.0f + 0.55f * row, 2.0f},
                            {-1.0f + 2.0f * unit(rng), 1.0f + 3.0f * unit(rng), 3.0f + 8.0f * unit(rng)}});
    return c;
  }();
  return course;
}

// ---- through our components -----------------------------------------------------------------

void BuildComponents(Scene& scene) {
  const Course& c = TheCourse();
  SceneObject* course = scene.CreateObject("Course");
  for (const StaticDef& s : c.statics) {
    SceneObject* o = scene.CreateObject("Static", &course->transform());
    o->transform().SetPosition(s.position);
    if (s.kind == 0) {
      o->AddComponent<BoxCollider>()->size = s.size;
    } else if (s.kind == 1) {
      o->AddComponent<SphereCollider>()->radius = s.size.x;
    } else {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->radius = s.size.x;
      cap->height = s.size.y;
    }
  }
  SceneObject* wall = scene.CreateObject("Fractures");
  std::vector<Rigidbody*> bodies;
  for (const PieceDef& p : c.pieces) {
    SceneObject* o = scene.CreateObject("Piece", &wall->transform());
    o->transform().SetPosition(p.position);
    o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    bodies.push_back(o->AddComponent<Rigidbody>());
  }
  scene.System<PhysicsWorld>().SyncTransforms();
  for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity(c.pieces[i].velocity);
}

void BM_WallPieces_Components(benchmark::State& state) {
  Log::SetQuiet(true);
  for (auto _ : state) {
    state.PauseTiming();
    Time::Reset();
    auto scene = std::make_unique<Scene>();
    BuildComponents(*scene);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) scene->Frame(kStep);  // one fixed step per frame
    state.PauseTiming();
    benchmark::DoNotOptimize(scene->Find("Piece")->transform().position());
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WallPieces_Components)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the same scene on raw Bullet -----------------------------------------------------------

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawWorld() {
    const Course& c = TheCourse();
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as our layer sets it
    for (const StaticDef& s : c.statics) {
      if (s.kind == 0)
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f));
      else if (s.kind == 1)
        shapes.push_back(std::make_unique<btSphereShape>(s.size.x));
      else
        shapes.push_back(std::make_unique<btCapsuleShape>(s.size.x, s.size.y - 2 * s.size.x));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(s.position.x, s.position.y, s.position.z));
      o->setWorldTransform(t);
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      o->forceActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(o));
    }
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
    btCollisionShape* piece = shapes.back().get();
    btVector3 inertia(0, 0, 0);
    piece->calculateLocalInertia(1, inertia);
    const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);  // drag 0.05
    for (const PieceDef& p : c.pieces) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, piece, inertia);
      info.m_startWorldTransform = t;
      auto b = std::make_unique<btRigidBody>(info);
      b->setSleepingThresholds(0.1f, 0.1f);
      b->setDamping(0, angularDamping);
      world.addRigidBody(b.get());
      b->setLinearVelocity(btVector3(p.velocity.x, p.velocity.y, p.velocity.z));
      bodies.push_back(std::move(b));
    }
  }
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
};

void BM_WallPieces_RawBullet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto raw = std::make_unique<RawWorld>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) raw->world.stepSimulation(kStep, 0, kStep);
    state.PauseTiming();
    benchmark::DoNotOptimize(raw->bodies[0]->getWorldTransform().getOrigin().y());
    raw.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WallPieces_RawBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- ray casts ------------------------------------------------------------------------------

/// 1,000 balls in a 40 x 20 x 40 m field (a quarter of them on layer 8), and 10,000 rays from a
/// camera-like strip in front of the field towards points inside it.
struct RayField {
  struct Ball {
    Vec3 position;
    float radius;
    int layer;
  };
  std::vector<Ball> balls;
  std::vector<Ray> rays;
};

const RayField& TheRayField() {
  static const RayField field = [] {
    RayField f;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
      const Vec3 at{-20 + 40 * unit(rng), 20 * unit(rng), 40 * unit(rng)};
      f.balls.push_back({at, 0.3f + 0.4f * unit(rng), i % 4 == 0 ? 8 : 0});
    }
    for (int i = 0; i < 10000; ++i) {
      const Vec3 from{-10 + 20 * unit(rng), 5 + 10 * unit(rng), -15};
      const Vec3 to{-20 + 40 * unit(rng), 20 * unit(rng), 40 * unit(rng)};
      f.rays.push_back({from, glm::normalize(to - from)});
    }
    return f;
  }();
  return field;
}

void BM_Raycast10k(benchmark::State& state) {
  Log::SetQuiet(true);
  Time::Reset();
  Scene scene;
  const RayField& field = TheRayField();
  for (const RayField::Ball& b : field.balls) {
    SceneObject* o = scene.CreateObject("Ball");
    o->transform().SetPosition(b.position);
    o->SetLayer(b.layer);
    o->AddComponent<SphereCollider>()->radius = b.radius;
  }
  PhysicsWorld& physics = scene.System<PhysicsWorld>();
  physics.SyncTransforms();
  const LayerMask mask = LayerMask::Everything();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (const Ray& r : field.rays) hits += physics.Raycast(r, hit, PhysicsWorld::kUnlimited, mask) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(field.rays.size());
}
BENCHMARK(BM_Raycast10k)->Unit(benchmark::kMillisecond);

void BM_StepWith1000StaticsAndOneMovingBody(benchmark::State& state) {
  Log::SetQuiet(true);
  Time::Reset();
  Scene scene;
  for (int i = 0; i < 1000; ++i) {
    SceneObject* o = scene.CreateObject("Post");
    o->transform().SetPosition({static_cast<float>(i % 40) * 3.0f, -0.5f, static_cast<float>(i / 40) * 3.0f});
    o->AddComponent<BoxCollider>();
  }
  SceneObject* ball = scene.CreateObject("Ball");
  ball->transform().SetPosition({0, 5, 0});
  ball->AddComponent<SphereCollider>();
  auto* body = ball->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->AddForce({1, 0, 1}, ForceMode::VelocityChange);
  PhysicsWorld& physics = scene.System<PhysicsWorld>();
  physics.FixedStep(0.02f);
  for (auto _ : state) physics.FixedStep(0.02f);
  benchmark::DoNotOptimize(ball->transform().position());
}
BENCHMARK(BM_StepWith1000StaticsAndOneMovingBody)->Unit(benchmark::kMicrosecond);

/// The same casts through Bullet's own ray test, for reference: its broadphase walk and
/// closest-hit callback, with rays clipped at 1 km.
void BM_Raycast10k_RawBullet(benchmark::State& state) {
  const RayField& field = TheRayField();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btSphereShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const RayField::Ball& b : field.balls) {
    shapes.push_back(std::make_unique<btSphereShape>(b.radius));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
    o->setWorldTransform(t);
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : field.rays) {
      const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
      const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 1000.0f;
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      world.rayTest(from, to, result);
      hits += result.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  for (auto& o : objects) world.removeCollisionObject(o.get());
  state.counters["hit_fraction"] = static_cast<double>(hits) / static_cast<double>(field.rays.size());
}
BENCHMARK(BM_Raycast10k_RawBullet)->Unit(benchmark::kMillisecond);

/// The console report, plus the ratio of the two wall-piece benchmarks' median times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    times_.Add(runs);
  }
  void PrintRatio() const {
    const auto ours = times_.Of("BM_WallPieces_Components");
    const auto raw = times_.Of("BM_WallPieces_RawBullet");
    if (!ours || !raw || raw->time <= 0) return;
    std::printf(
        "wall pieces, %d steps: components %.1f ms, raw Bullet %.1f ms (medians of %d and %d runs), "
        "ratio %.3f (target <= 1.25)\n",
        kSteps, ours->time, raw->time, ours->runs, raw->runs, ours->time / raw->time);
  }

 private:
  bench_support::MedianTimes times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
