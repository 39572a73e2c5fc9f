// A frame of the race, headless: the shipped main scene playing the wall course (the heaviest
// of the test courses: two breakable walls whose pieces fly) with a wall breaker running it,
// physics and game steps together. Every few hundred frames the level starts again, untimed.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "dna/dna_components.h"
#include "frame/game.h"
#include "frame/registration.h"
#include "frame/resources_manager.h"
#include "game_components.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/render_module.h"
#include "platform/ui/ui_components.h"
#include "platform/view/view_module.h"
#include "presentation/presentation_components.h"
#include "publisher/registration.h"
#include "run/breakable_object.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "run/run_components.h"
#include "summon/summon_components.h"
#include "summon/summon_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The roster entry raced: a wall breaker, so both walls burst on the way.
constexpr int kBreaker = 7;
// Frames of one run: both walls broken and their pieces flying, the finish not yet reached.
constexpr int kRunFrames = 420;

struct RaceScene {
  RaceScene() {
    platform::Log::SetQuiet(true);
    platform::Time::Reset();
    bench_support::RegisterGameComponents();
    platform::Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
    platform::LoadScene("Main", scene);
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    course = platform::Resources::Load<platform::SceneObject>("Maps/TestWalls");
  }

  /// A new level on the wall course, its breaker summoned and running.
  bool StartRun() {
    game::Game* g = game::KVBehaviour::GAME.Get();
    game::ResourcesManager* rm = game::KVBehaviour::RESOURCESMANAGER.Get();
    game::Player* player = game::KVBehaviour::PLAYER.Get();
    if (!g || !rm || !player || !course) return false;
    g->SetState(game::States::None);
    rm->SetMapLast(course->GetComponent<game::Map>());
    g->SetState(game::States::Home);
    scene.Frame(kFrame);  // the level's start
    g->SetState(game::States::Playing);
    game::SummonManager* summon = g->summonManager.Get();
    if (!summon) return false;
    summon->forceDino = true;
    summon->summonIndex = kBreaker;
    game::MvtController* mvt = player->playerMvtController.Get();
    summon->SpawnDino(mvt ? mvt->transform().position() : platform::Vec3(0),
                      mvt ? &mvt->transform() : nullptr);
    player->SetDinoToPlayer();
    player->SetPlayerAlive();
    return player->isAlive;
  }

  /// Walls broken so far in this level, and how far the runner got.
  void Measure(double& walls, double& reached) const {
    walls = 0;
    if (game::Game* g = game::KVBehaviour::GAME.Get())
      for (const game::BreakableObject* b : g->sceneObject().GetComponentsInChildren<game::BreakableObject>())
        walls += b->isActivated() ? 1 : 0;
    const game::Player* player = game::KVBehaviour::PLAYER.Get();
    const game::MvtController* mvt = player ? player->playerMvtController.Get() : nullptr;
    reached = mvt ? mvt->transform().position().z : 0;
  }

  platform::Scene scene;
  const platform::SceneObject* course = nullptr;
};

void BM_RaceFrameOnTheWallCourse(benchmark::State& state) {
  RaceScene race;
  if (!race.StartRun()) {
    state.SkipWithError("the wall course could not be started");
    return;
  }
  int frame = 0;
  double walls = 0;
  double reached = 0;
  for (auto _ : state) {
    if (++frame > kRunFrames) {
      state.PauseTiming();
      race.Measure(walls, reached);
      race.StartRun();
      frame = 0;
      state.ResumeTiming();
    }
    race.scene.Frame(kFrame);
  }
  if (walls == 0) race.Measure(walls, reached);
  // What the last full run did: both walls broken, the runner well down the course.
  state.counters["walls"] = walls;
  state.counters["reachedZ"] = reached;
}
BENCHMARK(BM_RaceFrameOnTheWallCourse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
