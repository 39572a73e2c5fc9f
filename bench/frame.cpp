// The game frame's per-frame costs: registry reads with their liveness test, delayed callbacks
// (one allocation each, nothing pooled), the refused interstitial request every menu press makes,
// and an idle frame of the shipped main scene.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "base/data_manager.h"
#include "frame/game.h"
#include "frame/registration.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fx/fx_module.h"
#include "platform/ui/ui_components.h"
#include "presentation/presentation_components.h"
#include "publisher/ads_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/registration.h"

namespace {

// Times small pieces of the game's frame, each benchmark building a scene of its own before its
// timed loop. Two put a few components into a bare scene, the other two go through MainScene,
// which registers the component types, loads the shipped scene and runs it in. The clock, the
// component registrations, the content root and the game's registry are static, so they outlast a
// single benchmark.
class Tick : public game::KVBehaviour {
 public:
  static constexpr const char* kTypeName = "BenchTick";
};

void Quiet() {
  // The static's initialiser runs on the first call only, so repeated benchmark runs don't set it
  // again.
  static const bool once = [] {
    platform::Log::SetQuiet(true);
    return true;
  }();
  (void)once;
}

void BM_RegistryLivenessRead(benchmark::State& state) {
  platform::Scene scene;
  scene.CreateObject("Game")->AddComponent<game::Game>();
  for (auto _ : state) {
    // && short-circuits: the second entry is read only while GAME tests live, hence the Game added
    // above.
    bool live =
        static_cast<bool>(game::KVBehaviour::GAME) && static_cast<bool>(game::KVBehaviour::DATAMANAGER);
    benchmark::DoNotOptimize(live);
  }
}
BENCHMARK(BM_RegistryLivenessRead);

void BM_InvokeCallbackPerFrame(benchmark::State& state) {
  Quiet();
  platform::Time::Reset();
  platform::Scene scene;
  std::vector<Tick*> ticks;
  for (int i = 0; i < state.range(0); ++i) ticks.push_back(scene.CreateObject("T")->AddComponent<Tick>());
  long runs = 0;
  for (auto _ : state) {
    // One iteration queues a callback on each Tick and then steps a single frame, so the frame's
    // own cost is in the figure too. Items are counted per callback: 500 iterations at Arg(1000)
    // give 500,000.
    for (Tick* t : ticks)
      t->InvokeCallback(
          0, [&runs] { ++runs; }, false);
    scene.Frame(1.0f / 60.0f);
  }
  benchmark::DoNotOptimize(runs);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InvokeCallbackPerFrame)->Arg(10)->Arg(1000);

struct MainScene {
  // The scene member is already constructed when this body starts. Registrations and content root
  // come before LoadScene, which needs both to build the components the file names.
  MainScene() {
    Quiet();
    platform::Time::Reset();
    platform::AddComponentRegistration(&platform::RegisterUiComponents);
    platform::AddComponentRegistration(&game::RegisterFrameComponents);
    platform::AddComponentRegistration(&game::RegisterPublisherComponents);
    // The effects catalogue and its templates, which the game object refers to.
    platform::AddComponentRegistration(&game::RegisterPresentationComponents);
    platform::AddComponentRegistration(&platform::RegisterFxComponents);
    platform::Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
    platform::LoadScene("Main", scene);
    // Three untimed frames keep first-frame work out of the measurements.
    for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60.0f);
  }
  platform::Scene scene;
};

void BM_RefusedInterstitialRequest(benchmark::State& state) {
  MainScene main;
  game::AdsManager* ads = game::KVManager::instance->adsManager.Get();
  int continued = 0;
  // No frame is stepped between requests, so the call alone is timed.
  for (auto _ : state) ads->ShowInterstitial([&continued] { ++continued; }, -1, false);
  benchmark::DoNotOptimize(continued);
}
BENCHMARK(BM_RefusedInterstitialRequest);

void BM_MainSceneIdleFrame(benchmark::State& state) {
  MainScene main;
  // State carries over between iterations: 600 of them advance the same scene by ten game seconds.
  for (auto _ : state) main.scene.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainSceneIdleFrame);

}  // namespace

BENCHMARK_MAIN();
