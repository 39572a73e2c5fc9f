// The renderer at the game's portrait resolution (1080 x 1920) on this machine's OpenGL (a
// software rasteriser on the build machines): 1,000 mesh items (three meshes, eight colours,
// two of them textured) and 2,000 particles of two particle systems.
//   BM_BuildDrawList   CPU time to read a scene of 1,000 mesh renderers into a draw list
//   BM_PrepareFrame    CPU time of the renderer's own work for a frame: sorting, batching into
//                      instanced runs, filling the instance and particle streams
//   BM_SubmitFrame     CPU time of Render(): the above plus issuing the GL calls, without waiting
//                      for the GPU (the wait happens outside the timed part). A software
//                      rasteriser shades the vertices inside the GL calls, on this thread:
//                      /0 is the mixed scene, /1 the same with cubes only (little vertex work).
//   BM_FullFrame       one frame drawn and finished; "fps" is the frame rate reached

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>

#include "offscreen_gl.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/render_system.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/view/camera.h"

using namespace platform;

namespace {
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kMeshItems = 1000;
constexpr int kParticles = 2000;

bench_support::OffscreenGl& SharedGl() {
  return bench_support::SharedOffscreenGl(64, 64);
}

// A course-like scene: bodies spread over a strip in front of a perspective camera.
struct BenchScene {
  Scene scene;
  Camera* camera = nullptr;
  std::vector<std::shared_ptr<Material>> materials;
  /// `cubesOnly`: every body a cube (24 vertices), so that a software rasteriser's vertex work
  /// no longer hides the cost of the calls themselves.
  explicit BenchScene(bool cubesOnly = false) {
    Input::SetScreenSize({kWidth, kHeight});
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    cam->transform().SetPosition({0, 8, -14});
    cam->transform().SetEulerAngles({25, 0, 0});
    auto texture = std::make_shared<Texture>(64, 64, Color::White());
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if ((x / 8 + y / 8) % 2) texture->SetPixel(x, y, {0.6f, 0.6f, 0.6f, 1});
    for (int i = 0; i < 8; ++i) {
      auto m = std::make_shared<Material>("Standard");
      m->SetColor({0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.4f, 1});
      if (i >= 6) m->SetMainTexture(texture);
      materials.push_back(m);
    }
    const char* meshes[] = {"Cube", "Sphere", "Capsule"};
    Random::Seed(7);
    for (int i = 0; i < kMeshItems; ++i) {
      SceneObject* o = scene.CreateObject("Body");
      o->transform().SetPosition(
          {Random::Range(-12.0f, 12.0f), Random::Range(0.0f, 3.0f), Random::Range(0.0f, 80.0f)});
      o->transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
      o->transform().SetLocalScale(Vec3(Random::Range(0.4f, 1.2f)));
      auto* r = o->AddComponent<MeshRenderer>();
      r->SetBuiltinMesh(cubesOnly ? "Cube" : meshes[i % 3]);
      r->SetSharedMaterial(materials[static_cast<std::size_t>(i % 8)]);
    }
    // Smoke and sparks: two systems of 1,000 live particles each.
    for (int b = 0; b < 2; ++b) {
      SceneObject* o = scene.CreateObject(b == 0 ? "Smoke" : "Sparks");
      o->transform().SetPosition({b == 0 ? -3.0f : 3.0f, 1, 15});
      auto* ps = o->AddComponent<ParticleSystem>();
      ps->playOnAwake = false;
      ps->maxParticles = kParticles;
      ps->startSize = MinMaxFloat(0.2f, 0.6f);
      ps->startRotation = MinMaxFloat(0, 360);
      ps->startColor = {1, 0.6f, 0.2f, 0.5f};
      ps->shape.shapeType = ParticleShapeType::Sphere;
      ps->shape.radius = 6;
      ps->Emit(kParticles / 2);
    }
  }
};

bool Ready(benchmark::State& state) {
  if (SharedGl().renderer) return true;
  state.SkipWithError(("no OpenGL context: " + SharedGl().whyNot).c_str());
  return false;
}

void BM_BuildDrawList(benchmark::State& state) {
  BenchScene s;
  RenderSystem& system = s.scene.System<RenderSystem>();
  gl::DrawList list;
  for (auto _ : state) {
    system.BuildDrawList(list, s.camera, {kWidth, kHeight});
    benchmark::DoNotOptimize(list.meshes.data());
  }
  state.counters["meshItems"] = static_cast<double>(list.meshes.size());
  std::size_t particleVertices = 0;
  for (const auto& strip : list.strips) particleVertices += strip.vertices.size();
  state.counters["particles"] = static_cast<double>(particleVertices / 6);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_PrepareFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  BenchScene s;
  gl::DrawList list;
  s.scene.System<RenderSystem>().BuildDrawList(list, s.camera, {kWidth, kHeight});
  gl::GlRenderer& r = *SharedGl().renderer;
  for (auto _ : state) r.PrepareOnly(list, kWidth, kHeight);
}
BENCHMARK(BM_PrepareFrame)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  BenchScene s(state.range(0) == 1);
  gl::DrawList list;
  s.scene.System<RenderSystem>().BuildDrawList(list, s.camera, {kWidth, kHeight});
  gl::GlRenderer& r = *SharedGl().renderer;
  bench_support::TimeSubmissions(state, r, list, kWidth, kHeight);
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["instances"] = r.stats().instances;
}
// Argument 0: the mixed scene (cubes, spheres, capsules); 1: cubes only.
BENCHMARK(BM_SubmitFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  BenchScene s;
  gl::DrawList list;
  s.scene.System<RenderSystem>().BuildDrawList(list, s.camera, {kWidth, kHeight});
  gl::GlRenderer& r = *SharedGl().renderer;
  r.SetSamples(static_cast<int>(state.range(0)));
  r.Render(list, kWidth, kHeight);
  glFinish();
  for (auto _ : state) {
    r.Render(list, kWidth, kHeight);
    glFinish();
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples"] = r.samples();
  state.counters["particles"] = kParticles;
  r.SetSamples(4);
}
// The argument is the multisampling: 4 (the default) and 1 (none).
BENCHMARK(BM_FullFrame)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
