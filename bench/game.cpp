// The whole game's figures. In this process: a race frame of the heaviest level, headless, with
// the bot racing it, the same frames timed for the game alone and for the bot alone, and the
// start-up check that the content can be played. As child processes of the real executable
// (STRANDSAUR_EXECUTABLE): the bot's speed over every level headless, the start-up to the first
// frame headless and in an offscreen window of a small phone's size and the reference size, the
// peak resident memory of a 20-level run and of a race of the heaviest level in the offscreen
// window at both sizes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "autoplay_lines.h"
#include "base/data_manager.h"
#include "child_run.h"
#include "dna/dna_components.h"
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

  /// Frame(), its wall time split between the game's frame and the bot's look-ahead around it.
  void TimedFrame(double& gameSeconds, double& botSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    bot->BeforeFrame(++frame_);
    const auto t1 = Clock::now();
    scene.Frame(kFrame);
    const auto t2 = Clock::now();
    bot->AfterFrame();
    const auto t3 = Clock::now();
    gameSeconds = std::chrono::duration<double>(t2 - t1).count();
    botSeconds = std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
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
/// The heaviest shipped level; nothing, the benchmark told, when there is none.
std::optional<LevelWeight> HeaviestOrSkip(benchmark::State& state) {
  PrepareContent();
  const LevelWeight heaviest = HeaviestLevel(ShippedLevels());
  if (heaviest.index >= 0) return heaviest;
  state.SkipWithError("no level template found");
  return std::nullopt;
}

/// Plays the bot's frames off the course until it races again; false, the benchmark told,
/// when it never does.
bool BackOnTheCourse(BotGame& game, benchmark::State& state) {
  int off = 0;
  while (!game.Racing() && off++ < kMostFramesOffCourse) game.Frame();
  if (game.Racing()) return true;
  state.SkipWithError("the bot never raced the level");
  return false;
}

void BM_RaceFrameOfTheHeaviestLevel(benchmark::State& state) {
  const std::optional<LevelWeight> heaviest = HeaviestOrSkip(state);
  if (!heaviest) return;
  BotGame game(heaviest->index);
  for (auto _ : state) {
    if (!game.Racing()) {
      state.PauseTiming();
      const bool back = BackOnTheCourse(game, state);
      state.ResumeTiming();
      if (!back) return;
    }
    game.Frame();
  }
  const AutoplayTally tally = game.Tally();
  state.SetLabel(game.LevelName());
  state.counters["objects"] = heaviest->objects;
  state.counters["hazards"] = heaviest->hazards;
  // The levels the bot ended meanwhile: every one of them on the held template.
  state.counters["levelsEnded"] = tally.levels();
  state.counters["levelsWon"] = tally.won();
}
BENCHMARK(BM_RaceFrameOfTheHeaviestLevel)->Unit(benchmark::kMicrosecond);

enum class Part { Game, Bot };

// The same frames, each timed for one part alone: the game's frame without the bot's work
// (what a player's race costs), or the bot's look-ahead on its own.
void BM_RaceFramePart(benchmark::State& state) {
  const Part part = static_cast<Part>(state.range(0));
  const std::optional<LevelWeight> heaviest = HeaviestOrSkip(state);
  if (!heaviest) return;
  BotGame game(heaviest->index);
  double gameSeconds = 0, botSeconds = 0, otherPart = 0;
  for (auto _ : state) {
    if (!BackOnTheCourse(game, state)) return;
    game.TimedFrame(gameSeconds, botSeconds);
    state.SetIterationTime(part == Part::Game ? gameSeconds : botSeconds);
    otherPart += part == Part::Game ? botSeconds : gameSeconds;
  }
  state.SetLabel(game.LevelName() + (part == Part::Game ? ", the game without the bot" : ", the bot alone"));
  // The other part's mean over the same frames, in microseconds.
  state.counters[part == Part::Game ? "botMicros" : "gameMicros"] =
      state.iterations() > 0 ? otherPart * 1e6 / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_RaceFramePart)
    ->Arg(static_cast<int>(Part::Game))
    ->Arg(static_cast<int>(Part::Bot))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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

/// Screen sizes of the windowed runs: a small phone's and the reference screen's.
constexpr const char* kWindowSizes[] = {"540x960", "1248x2688"};

/// The executable's arguments for `host`; a windowed run draws offscreen at `size` (the
/// reference size unless told).
ChildOptions GameRun(Host host, const std::string& dataDir, std::vector<std::string> more,
                     const std::string& size = kWindowSizes[1]) {
  ChildOptions o;
  o.args = {STRANDSAUR_EXECUTABLE, "--quiet", "--seed", "1", "--data-dir", dataDir};
  if (host == Host::Headless) {
    o.args.emplace_back("--headless");
  } else {
    o.args.insert(o.args.end(), {"--size", size});
    o.env.emplace_back("SDL_VIDEODRIVER", "offscreen");
    // The software driver keeps compiled shaders of its own: in the run's folder, so that a
    // fresh folder starts cold for it as for the game.
    o.env.emplace_back("MESA_SHADER_CACHE_DIR", dataDir + "/driver-shader-cache");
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
// its start to its exit. The second argument picks the window's size (kWindowSizes); with the
// third at 1 the folder has seen one such run before (untimed), so that the linked shader
// programs are read from its cache rather than compiled.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const Host host = static_cast<Host>(state.range(0));
  const std::string size = kWindowSizes[state.range(1)];
  const bool warm = state.range(2) != 0;
  ChildResult r;
  double slowest = 0;
  for (auto _ : state) {
    FreshDataFolder data;
    if (warm) RunChild(GameRun(host, data.path, {"--frames", "1"}, size));
    r = RunChild(GameRun(host, data.path, {"--frames", "1"}, size));
    if (Failed(state, r, "the one-frame run failed")) return;
    state.SetIterationTime(r.wallSeconds);
    slowest = std::max(slowest, r.wallSeconds);
  }
  state.SetLabel(host == Host::Headless
                     ? "headless"
                     : "offscreen window " + size + (warm ? ", warm program cache" : ", cold"));
  state.counters["slowestSeconds"] = slowest;
  state.counters["cpuSeconds"] = r.cpuSeconds;
  state.counters["peakRssMB"] = r.peakRssMb;
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Args({static_cast<int>(Host::Headless), 1, 0})
    ->Args({static_cast<int>(Host::Windowed), 0, 0})
    ->Args({static_cast<int>(Host::Windowed), 0, 1})
    ->Args({static_cast<int>(Host::Windowed), 1, 0})
    ->Args({static_cast<int>(Host::Windowed), 1, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of a race of the heaviest level in the offscreen window, at each size
// of kWindowSizes: the level started at once (--course, --race) and played for 150 frames, the
// last 88 of them racing, every target, texture and program made by then.
void BM_PeakMemoryOfTheHeaviestRace(benchmark::State& state) {
  const std::optional<LevelWeight> heaviest = HeaviestOrSkip(state);
  if (!heaviest) return;
  const std::string size = kWindowSizes[state.range(0)];
  const std::string level = "Map" + std::to_string(heaviest->index);
  ChildResult r;
  for (auto _ : state) {
    FreshDataFolder data;
    r = RunChild(GameRun(Host::Windowed, data.path,
                         {"--course", level, "--race", "Trihorn", "--frames", "150"}, size));
    if (Failed(state, r, "the race run failed")) return;
    state.SetIterationTime(r.wallSeconds);
  }
  state.SetLabel("offscreen window " + size + ", " + level);
  state.counters["peakRssMB"] = r.peakRssMb;
  state.counters["cpuSeconds"] = r.cpuSeconds;
}
BENCHMARK(BM_PeakMemoryOfTheHeaviestRace)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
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
