// The summon's hot paths on the shipped roster.
//   BM_MatchRoster          one matching of a colour key over the 15 roster entries (the keys of
//                           every painting of the 16-ball strand, taken in turn)
//   BM_SkinLargestRosterBody the CPU pose of the roster body with the most vertices, bent by its
//                           bones as a walk bends it

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/anim_module.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "summon/dino.h"
#include "summon/matching.h"
#include "summon/summon_components.h"

using namespace platform;

namespace {

// Both benchmarks call this first. The initializer of a function-local static runs once per
// process, so the registrations are not added a second time, and they are in place before anything
// is loaded.
void UseShippedRoster() {
  static const bool once = [] {
    AddComponentRegistration(&RegisterRenderComponents);
    AddComponentRegistration(&RegisterAnimComponents);
    AddComponentRegistration(&game::RegisterSummonComponents);
    Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
    return true;
  }();
  (void)once;
}

// Directory iteration has no specified order, so the sort is what keeps the roster order the same
// between machines. A missing folder throws from the iterator.
std::vector<std::string> RosterNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(STRANDSAUR_SOURCE_DIR) /
                                                           "content/Resources/Dinos"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

static void BM_MatchRoster(benchmark::State& state) {
  UseShippedRoster();
  std::vector<const game::Dino*> roster;
  for (const std::string& name : RosterNames())
    if (const auto* d = Resources::Load<game::Dino>("Dinos/" + name)) roster.push_back(d);
  std::vector<std::vector<game::SlotShare>> keys;
  constexpr int kBalls = 16;
  // Walks every split of 16 balls over five slots: four loops choose counts and the fifth slot
  // takes the remainder, so 3, 2, 0, 1 leaves 10. That gives 4845 keys, built before timing
  // starts.
  for (int a = 0; a <= kBalls; ++a)
    for (int b = 0; a + b <= kBalls; ++b)
      for (int c = 0; a + b + c <= kBalls; ++c)
        for (int d = 0; a + b + c + d <= kBalls; ++d)
          keys.push_back(game::KeyFromCounts({a, b, c, d, kBalls - a - b - c - d}, kBalls));
  std::size_t next = 0;
  int summoned = 0;
  for (auto _ : state) {
    const game::MatchOutcome out = game::MatchKey(roster, keys[next]);
    summoned += out.dino != nullptr;
    benchmark::DoNotOptimize(out);
    // Wraps by comparison, which keeps a division out of the timed loop. The list always holds at
    // least the key of 0, 0, 0, 0, 16, so the index stays valid.
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  state.counters["entries"] = static_cast<double>(roster.size());
  state.counters["keys"] = static_cast<double>(keys.size());
  benchmark::DoNotOptimize(summoned);
}
BENCHMARK(BM_MatchRoster)->Unit(benchmark::kMicrosecond);

static void BM_SkinLargestRosterBody(benchmark::State& state) {
  UseShippedRoster();
  std::string largest;
  std::size_t most = 0;
  // The strict comparison starting from zero passes over empty meshes, and on a tie keeps the
  // alphabetically first name.
  for (const std::string& name : RosterNames())
    if (const auto* t = Resources::Load<SkinnedMeshRenderer>("Dinos/" + name))
      if (t->mesh && t->mesh->positions.size() > most) {
        most = t->mesh->positions.size();
        largest = name;
      }
  Scene scene;
  SceneObject* model = Resources::Instantiate("Dinos/" + largest, scene);
  auto* body = model ? model->GetComponent<SkinnedMeshRenderer>() : nullptr;
  if (!body) {
    state.SkipWithError("no roster body");
    return;
  }
  std::vector<Vec3> positions, normals;
  // An untimed bake, so that the first fill of the two vectors stays out of the measurement.
  body->BakeMesh(positions, &normals);
  // The bend varies along the bone list: the first angle is 0 for bone 0, about 6.3 for bone 1 and
  // about -3.5 for bone 4. It is set once, so each iteration bakes the same pose.
  for (std::size_t b = 0; b < body->bones.size(); ++b)
    if (Transform* t = body->bones[b].Get())
      t->SetLocalEulerAngles({8.0f * std::sin(0.9f * static_cast<float>(b)), 5.0f, 0});
  for (auto _ : state) {
    body->BakeMesh(positions, &normals);
    benchmark::DoNotOptimize(positions.data());
  }
  // The model is chosen at run time from the content, so the label tells which one the figures
  // belong to.
  state.SetLabel(largest);
  state.counters["vertices"] = static_cast<double>(positions.size());
  state.counters["bones"] = static_cast<double>(body->bones.size());
}
BENCHMARK(BM_SkinLargestRosterBody)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
