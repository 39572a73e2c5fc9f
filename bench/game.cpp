// The whole game's figures. In this process: a race frame of the heaviest level, headless, with
// the bot racing it, and the start-up check that the content can be played. As child processes of the real
// executable (STRANDSAUR_EXECUTABLE): the bot's speed over every level headless, the start-up to the first
// frame headless and in an offscreen window, and the peak resident memory of a 20-level run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "autoplay_lines.h"
#include "child_run.h"
#include "dna/dna_components.h"
#include "frame/data_manager.h"
#include "frame/game.h"
#include "frame/playable_content.h"
#include "frame/registration.h"
#include "frame/resources_manager.h"
#include "game_components.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/render_module.h"
#include "platform/services/services.h"
#include "platform/ui/ui_components.h"
#include "platform/view/view_module.h"
#include "presentation/presentation_components.h"
#include "publisher/registration.h"
#include "run/breakable_object.h"
#include "run/hazard.h"
#include "run/obstacle.h"
#include "run/player.h"
#include "run/run_components.h"
#include "run/spike_ball.h"
#include "run/turret_flame.h"
#include "summon/summon_components.h"

namespace {

namespace fs = std::filesystem;
using bench_support::AutoplayTally;
using bench_support::ChildOptions;
using bench_support::ChildResult;
using bench_support::RunChild;

constexpr float kFrame = 1.0f / 60.0f;
// Frames the bot may spend between two races (menus, painting, the summon) before the
// benchmark gives up on it.
constexpr int kMostFramesOffCourse = 20000;

fs::path ContentRoot() {
  return fs::path(STRANDSAUR_SOURCE_DIR) / "content";
}

/// The level templates shipped: Map0, Map1, ... without a gap.
int ShippedLevels() {
  int n = 0;
  while (fs::exists(ContentRoot() / "Resources" / "Maps" / ("Map" + std::to_string(n) + ".json"))) ++n;
  return n;
}

/// Every component type and asset loader the game's content names, once; the shipped content.
void PrepareContent() {
  static const bool once = [] {
    platform::Log::SetQuiet(true);
    bench_support::RegisterGameComponents();
    platform::Resources::SetContentRoot(ContentRoot());
    return true;
  }();
  (void)once;
}

struct LevelWeight {
  int index = -1;
  double objects = 0;
  double hazards = 0;
};

/// The template with the most objects in it; its hazards counted too.
LevelWeight HeaviestLevel(int levels) {
  LevelWeight best;
  for (int i = 0; i < levels; ++i) {
    const platform::SceneObject* map =
        platform::Resources::Load<platform::SceneObject>("Maps/Map" + std::to_string(i));
    if (!map) continue;
    LevelWeight w{i, 0, 0};
    w.objects = static_cast<double>(map->GetComponentsInChildren<platform::Transform>().size());
    w.hazards = static_cast<double>(map->GetComponentsInChildren<game::Obstacle>().size() +
                                    map->GetComponentsInChildren<game::SpikeBall>().size() +
                                    map->GetComponentsInChildren<game::TurretFlame>().size() +
                                    map->GetComponentsInChildren<game::Hazard>().size() +
                                    map->GetComponentsInChildren<game::BreakableObject>().size());
    if (w.objects > best.objects) best = w;
  }
  return best;
}

/// The shipped game as the executable builds it headless, the bot playing, the stored level
/// held at one template so that every level it starts is that one.
struct BotGame {
  explicit BotGame(int level) : level_(level) {
    PrepareContent();
    platform::Time::Reset();
    platform::Input::Reset();
    scene.System<platform::Services>().SetHeadless(true);
    platform::LoadScene(platform::kMainScene, scene);
    HoldLevel();
    bot = std::make_unique<app::Autoplay>(scene, app::AutoplayOptions{}, out);
  }

  void Frame() {
    bot->BeforeFrame(++frame_);
    scene.Frame(kFrame);
    bot->AfterFrame();
    if (!Racing()) HoldLevel();
  }

  /// On the course of the held level with the runner alive.
  bool Racing() const {
    const game::Game* g = game::KVBehaviour::GAME.Get();
    const game::Player* player = game::KVBehaviour::PLAYER.Get();
    const game::Map* map = g ? g->map().Get() : nullptr;
    return g && map && player && g->state() == game::States::Playing && player->isAlive &&
           map->sceneObject().name.rfind(LevelName(), 0) == 0;
  }

  std::string LevelName() const { return "Map" + std::to_string(level_); }

  /// The bot's lines so far, read back.
  AutoplayTally Tally() const {
    AutoplayTally tally;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) tally.Add(line);
    return tally;
  }

  platform::Scene scene;
  std::ostringstream out;
  std::unique_ptr<app::Autoplay> bot;

 private:
  void HoldLevel() {
    // The stored level counts from 1; template k is level k + 1.
    if (game::DataManager* data = game::KVBehaviour::DATAMANAGER.Get())
      if (data->GetLevel() != level_ + 1) data->SetInt(game::DataManager::LEVEL, level_ + 1);
  }

  int level_;
  std::int64_t frame_ = 0;
};

// One iteration is one frame of the race; the bot's frames off the course (menus, painting,
// the summon, a lost level's retry) run untimed.
void BM_RaceFrameOfTheHeaviestLevel(benchmark::State& state) {
  PrepareContent();
  const LevelWeight heaviest = HeaviestLevel(ShippedLevels());
  if (heaviest.index < 0) {
    state.SkipWithError("no level template found");
    return;
  }
  BotGame game(heaviest.index);
  for (auto _ : state) {
    if (!game.Racing()) {
      state.PauseTiming();
      int off = 0;
      while (!game.Racing() && off++ < kMostFramesOffCourse) game.Frame();
      state.ResumeTiming();
      if (!game.Racing()) {
        state.SkipWithError("the bot never raced the level");
        return;
      }
    }
    game.Frame();
  }
  const AutoplayTally tally = game.Tally();
  state.SetLabel(game.LevelName());
  state.counters["objects"] = heaviest.objects;
  state.counters["hazards"] = heaviest.hazards;
  // The levels the bot ended meanwhile: every one of them on the held template.
  state.counters["levelsEnded"] = tally.levels();
  state.counters["levelsWon"] = tally.won();
}
BENCHMARK(BM_RaceFrameOfTheHeaviestLevel)->Unit(benchmark::kMicrosecond);

/// A new empty data folder, removed again when it goes.
struct FreshDataFolder {
  FreshDataFolder() {
    std::string pattern = (fs::temp_directory_path() / "strandsaur-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~FreshDataFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
  FreshDataFolder(const FreshDataFolder&) = delete;
  FreshDataFolder& operator=(const FreshDataFolder&) = delete;
  std::string path;
};

enum class Host { Headless, Windowed };

/// The executable's arguments for `host`; a windowed run draws offscreen at the reference size.
ChildOptions GameRun(Host host, const std::string& dataDir, std::vector<std::string> more) {
  ChildOptions o;
  o.args = {STRANDSAUR_EXECUTABLE, "--quiet", "--seed", "1", "--data-dir", dataDir};
  if (host == Host::Headless) {
    o.args.emplace_back("--headless");
  } else {
    o.args.insert(o.args.end(), {"--size", "1248x2688"});
    o.env.emplace_back("SDL_VIDEODRIVER", "offscreen");
    // The software GL driver's threads, held to the few cores a benchmark may take.
    if (!std::getenv("LP_NUM_THREADS")) o.env.emplace_back("LP_NUM_THREADS", "4");
  }
  o.args.insert(o.args.end(), more.begin(), more.end());
  return o;
}

bool Failed(benchmark::State& state, const ChildResult& r, const char* what) {
  if (r.ran && r.exitCode == 0) return false;
  state.SkipWithError(what);
  return true;
}

// The bot over every shipped level headless, until it has won each of them once (a lost level
// is played again, as a player would): game seconds per wall second.
void BM_AutoplayAllLevelsHeadless(benchmark::State& state) {
  const int maps = ShippedLevels();
  AutoplayTally tally;
  ChildResult r;
  for (auto _ : state) {
    FreshDataFolder data;
    tally = AutoplayTally();
    // A bound on the levels, should the bot never win one of them.
    ChildOptions o = GameRun(Host::Headless, data.path, {"--autoplay", "--levels", std::to_string(maps * 5)});
    o.onLine = [&](const std::string& line) { return tally.Add(line) && tally.WonAll(maps); };
    r = RunChild(o);
    if (Failed(state, r, "the autoplay run failed")) return;
    state.SetIterationTime(r.wallSeconds);
  }
  state.counters["levels"] = tally.levels();
  state.counters["mapsWon"] = tally.distinctWon();
  state.counters["gameSeconds"] = tally.gameSeconds();
  state.counters["wallSeconds"] = r.wallSeconds;
  state.counters["cpuSeconds"] = r.cpuSeconds;
  state.counters["xRealTime"] = r.wallSeconds > 0 ? tally.gameSeconds() / r.wallSeconds : 0;
  state.counters["xRealTimeCpu"] = r.cpuSeconds > 0 ? tally.gameSeconds() / r.cpuSeconds : 0;
  state.counters["peakRssMB"] = r.peakRssMb;
}
BENCHMARK(BM_AutoplayAllLevelsHeadless)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// What every run pays before its first frame to know that the shipped content can be played
// (game::UnplayableContent: the main scene, the roster and the first level built once each).
void BM_PlayableContentCheck(benchmark::State& state) {
  PrepareContent();
  for (auto _ : state) {
    const auto problem = game::UnplayableContent(ContentRoot());
    if (problem) {
      state.SkipWithError(problem->c_str());
      return;
    }
  }
}
BENCHMARK(BM_PlayableContentCheck)->Unit(benchmark::kMillisecond);

// Start-up to the first frame: the executable run for one frame in a fresh data folder, from
// its start to its exit.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const Host host = static_cast<Host>(state.range(0));
  ChildResult r;
  double slowest = 0;
  for (auto _ : state) {
    FreshDataFolder data;
    r = RunChild(GameRun(host, data.path, {"--frames", "1"}));
    if (Failed(state, r, "the one-frame run failed")) return;
    state.SetIterationTime(r.wallSeconds);
    slowest = std::max(slowest, r.wallSeconds);
  }
  state.SetLabel(host == Host::Headless ? "headless" : "offscreen window 1248x2688");
  state.counters["slowestSeconds"] = slowest;
  state.counters["cpuSeconds"] = r.cpuSeconds;
  state.counters["peakRssMB"] = r.peakRssMb;
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Arg(static_cast<int>(Host::Headless))
    ->Arg(static_cast<int>(Host::Windowed))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of a run of the bot. Headless it plays 20 levels. In the offscreen window
// every frame is drawn in software at 1248x2688 (some 60 ms a frame on four cores) and the game
// keeps the clock's pace, so that 20 levels there take several minutes: by default the window
// plays its first STRANDSAUR_BENCH_WINDOWED_FRAMES frames (120: home and the first painting,
// with every shader, texture and target made); STRANDSAUR_BENCH_WINDOWED_FRAMES=0 plays the 20
// levels.
void BM_PeakMemoryOfAutoplay(benchmark::State& state) {
  const Host host = static_cast<Host>(state.range(0));
  std::vector<std::string> args = {"--autoplay", "--levels", "20"};
  long frames = 0;
  if (host == Host::Windowed) {
    const char* env = std::getenv("STRANDSAUR_BENCH_WINDOWED_FRAMES");
    frames = env ? std::strtol(env, nullptr, 10) : 120;
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
  }
  AutoplayTally tally;
  ChildResult r;
  for (auto _ : state) {
    FreshDataFolder data;
    tally = AutoplayTally();
    ChildOptions o = GameRun(host, data.path, args);
    o.onLine = [&](const std::string& line) {
      tally.Add(line);
      return false;
    };
    r = RunChild(o);
    if (Failed(state, r, "the autoplay run failed")) return;
    state.SetIterationTime(r.wallSeconds);
  }
  state.SetLabel(host == Host::Headless ? "headless, 20 levels"
                 : frames > 0           ? "offscreen window 1248x2688, " + std::to_string(frames) + " frames"
                                        : "offscreen window 1248x2688, 20 levels");
  state.counters["peakRssMB"] = r.peakRssMb;
  state.counters["levels"] = tally.levels();
  state.counters["cpuSeconds"] = r.cpuSeconds;
}
BENCHMARK(BM_PeakMemoryOfAutoplay)
    ->Arg(static_cast<int>(Host::Headless))
    ->Arg(static_cast<int>(Host::Windowed))
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
