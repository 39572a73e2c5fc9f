// Skinning on the CPU: the pose that headless runs compute for a body's bounds, and the bone
// matrices that every drawn body hands to the GPU each frame. The body is a synthetic one, over
// twice the largest roster model (bench/summon.cpp poses that one): a tube of 2,400 vertices
// along a spine of 12 bones, each vertex shared by the two nearest bones, every bone turned a
// little.
//   BM_SkinBakeBody     posed positions and normals of the whole body
//   BM_SkinMatrices     the 12 bone matrices alone (the per-frame cost of a drawn body)

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

using namespace platform;

namespace {
constexpr int kBones = 12;
constexpr int kRingsPerBone = 8;
constexpr int kAround = 25;

struct Body {
  Scene scene;
  SkinnedMeshRenderer* renderer = nullptr;
  std::vector<Transform*> bones;

  Body() {
    auto mesh = std::make_shared<Mesh>();
    const int rings = kBones * kRingsPerBone;
    for (int r = 0; r < rings; ++r) {
      const float along = static_cast<float>(r) / kRingsPerBone;  // in bones
      const int bone = std::min(static_cast<int>(along), kBones - 1);
      const int next = std::min(bone + 1, kBones - 1);
      const float t = along - static_cast<float>(bone);
      for (int a = 0; a < kAround; ++a) {
        const float phi = 6.2831853f * static_cast<float>(a) / (kAround - 1);
        mesh->positions.emplace_back(0.3f * std::cos(phi), 0.3f * std::sin(phi), along * 0.5f);
        mesh->normals.emplace_back(std::cos(phi), std::sin(phi), 0);
        mesh->uvs.emplace_back(static_cast<float>(a) / (kAround - 1), along / kBones);
        mesh->boneIndices.emplace_back(bone, next, 0, 0);
        mesh->boneWeights.emplace_back(1 - t, t, 0, 0);
      }
    }
    for (int r = 0; r + 1 < rings; ++r)
      for (int a = 0; a + 1 < kAround; ++a) {
        const auto i = static_cast<std::uint32_t>(r * kAround + a);
        mesh->indices.insert(mesh->indices.end(),
                             {i, i + kAround, i + 1, i + 1, i + kAround, i + kAround + 1});
      }
    mesh->RecalculateBounds();
    SceneObject* root = scene.CreateObject("Body");
    Transform* parent = &root->transform();
    for (int b = 0; b < kBones; ++b) {
      Transform* t = &scene.CreateObject("Bone", parent)->transform();
      t->SetLocalPosition({0, 0, b == 0 ? 0.0f : 0.5f});
      bones.push_back(t);
      parent = t;
    }
    renderer = root->AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = AssetRef<Mesh>(mesh);
    for (Transform* t : bones) renderer->bones.emplace_back(t);
    renderer->BindToRestPose();
    for (int b = 0; b < kBones; ++b) bones[b]->SetLocalEulerAngles({4.0f, 6.0f * std::sin(0.7f * b), 0});
  }
};
}  // namespace

static void BM_SkinBakeBody(benchmark::State& state) {
  Body body;
  std::vector<Vec3> positions, normals;
  for (auto _ : state) {
    body.renderer->BakeMesh(positions, &normals);
    benchmark::DoNotOptimize(positions.data());
  }
  state.counters["vertices"] = static_cast<double>(positions.size());
}
BENCHMARK(BM_SkinBakeBody)->Unit(benchmark::kMicrosecond);

static void BM_SkinMatrices(benchmark::State& state) {
  Body body;
  std::vector<Mat4> skin;
  for (auto _ : state) {
    body.renderer->ComputeSkin(skin);
    benchmark::DoNotOptimize(skin.data());
  }
}
BENCHMARK(BM_SkinMatrices)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
