// A race frame of the heaviest level (Map16) as its course grows: the level as shipped and laid
// end to end 4 and 16 times (content written at start-up into a temporary folder), the shipped
// game racing it from the dinosaur's start, seen from the follow view, drawn at 540 x 960 on
// this machine's OpenGL (a software rasteriser on the build machines).
//   BM_CourseFrameHeadless/N   one frame of the game without drawing (physics, game, effects)
//   BM_CourseDrawList/N        CPU time to read the scene into a draw list
//   BM_CourseSubmit/N          CPU time of the renderer's Render() (sorting, batching, the GL
//                              calls), not waiting for the GPU; drawCalls and triangles are the
//                              renderer's own counts of the frame (shadowDrawCalls of them into
//                              the shadow map)
//   BM_CourseWindowedFrame/N   one whole frame with the picture finished: the game's step, the
//                              draw list, the submission and the wait for the GPU

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/dev_race.h"
#include "base/kv_behaviour.h"
#include "frame/game.h"
#include "frame/shown_texts.h"
#include "game_components.h"
#include "offscreen_gl.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/ground_probe.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/render_system.h"
#include "platform/view/camera.h"
#include "run/player.h"
#include "tiled_course.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr const char* kLevel = "Map16";
// Map16 reaches from z = -20 (its first straight's start) to its finish line at z = 240, then
// the next copy's first straight begins.
constexpr float kTileLength = 260.0f;
// A walker of the roster; unsteered it runs until a bend or a hazard ends its run.
constexpr const char* kRunner = "Trihorn";
// The race starts on frame 62 (DevRace's settling); the frozen frame is half a second later.
constexpr int kFramesToTheRace = 92;

bench_support::OffscreenGl& SharedGl() {
  return bench_support::SharedOffscreenGl(kWidth, kHeight);
}

const bench_support::TiledCourseContent& Content() {
  static const bench_support::TiledCourseContent content(fs::path(STRANDSAUR_SOURCE_DIR) / "content", kLevel,
                                                         kTileLength, {4, 16});
  return content;
}

std::string CourseName(int tiles) {
  return tiles == 1 ? std::string(kLevel) : std::string(kLevel) + "x" + std::to_string(tiles);
}

/// The shipped main scene racing `course`, as the executable sets it up.
struct CourseRace {
  explicit CourseRace(const std::string& course) {
    Log::SetQuiet(true);
    Time::Reset();
    Input::SetScreenSize({kWidth, kHeight});
    auto& render = scene.System<RenderSystem>();
    render.settings.textSources = game::ShownTextSources();
    render.groundProbe = [this, &render](const Vec3& point) -> std::optional<float> {
      auto* physics = scene.FindSystem<PhysicsWorld>();
      if (!physics || physics->colliderCount() == 0) return render.settings.groundHeight;
      return GroundHeightBelow(*physics, point, RenderSystem::kShadowProbeDistance);
    };
    LoadScene("Main", scene);
    auto* race = scene.CreateObject("DevRace")->AddComponent<game::DevRace>();
    race->course = course;
    race->dino = kRunner;
    for (int i = 0; i < kFramesToTheRace; ++i) scene.Frame(kFrame);
  }

  bool Racing() const {
    const game::Game* g = game::KVBehaviour::GAME.Get();
    const game::Player* p = game::KVBehaviour::PLAYER.Get();
    return g && p && g->state() == game::States::Playing && p->isAlive;
  }

  void Attach(gl::GlRenderer* renderer) {
    scene.System<RenderSystem>().Attach(renderer, [] { return Vec2(kWidth, kHeight); });
  }

  Scene scene;
};

void PrepareContent() {
  static const bool once = [] {
    bench_support::RegisterGameComponents();
    Resources::SetContentRoot(Content().root());
    return true;
  }();
  (void)once;
}

bool Ready(benchmark::State& state, bool needsGl) {
  PrepareContent();
  if (!Content().ok()) {
    state.SkipWithError("the tiled courses could not be written");
    return false;
  }
  if (needsGl && !SharedGl().renderer) {
    state.SkipWithError(("no OpenGL context: " + SharedGl().whyNot).c_str());
    return false;
  }
  return true;
}

void Label(benchmark::State& state, const CourseRace& race, int tiles) {
  state.SetLabel(CourseName(tiles));
  state.counters["racing"] = race.Racing() ? 1 : 0;
}

// The game running on, frame after frame; the level is raced again from its start (untimed)
// whenever the run ends.
void BM_CourseFrameHeadless(benchmark::State& state) {
  if (!Ready(state, false)) return;
  const int tiles = static_cast<int>(state.range(0));
  auto race = std::make_unique<CourseRace>(CourseName(tiles));
  for (auto _ : state) {
    if (!race->Racing()) {
      state.PauseTiming();
      race.reset();
      race = std::make_unique<CourseRace>(CourseName(tiles));
      state.ResumeTiming();
    }
    race->scene.Frame(kFrame);
  }
  Label(state, *race, tiles);
}
BENCHMARK(BM_CourseFrameHeadless)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// The rest read one frame as it stands on the race's first half second.
void BM_CourseDrawList(benchmark::State& state) {
  if (!Ready(state, false)) return;
  const int tiles = static_cast<int>(state.range(0));
  CourseRace race(CourseName(tiles));
  RenderSystem& system = race.scene.System<RenderSystem>();
  gl::DrawList list;
  for (auto _ : state) {
    system.BuildDrawList(list, Camera::main(), {kWidth, kHeight});
    benchmark::DoNotOptimize(list.meshes.data());
  }
  Label(state, race, tiles);
  state.counters["meshItems"] = static_cast<double>(list.meshes.size());
}
BENCHMARK(BM_CourseDrawList)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_CourseSubmit(benchmark::State& state) {
  if (!Ready(state, true)) return;
  const int tiles = static_cast<int>(state.range(0));
  CourseRace race(CourseName(tiles));
  gl::DrawList list;
  gl::GlRenderer& r = *SharedGl().renderer;
  // Attached while the list is built: it is then the list the game hands this renderer (no blob
  // shadows where the renderer keeps a shadow map).
  race.Attach(&r);
  race.scene.System<RenderSystem>().BuildDrawList(list, Camera::main(), {kWidth, kHeight});
  race.Attach(nullptr);
  bench_support::TimeSubmissions(state, r, list, kWidth, kHeight);
  Label(state, race, tiles);
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["shadowDrawCalls"] = r.stats().shadowDrawCalls;
  state.counters["triangles"] = r.stats().triangles;
  state.counters["instances"] = r.stats().instances;
}
BENCHMARK(BM_CourseSubmit)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_CourseWindowedFrame(benchmark::State& state) {
  if (!Ready(state, true)) return;
  const int tiles = static_cast<int>(state.range(0));
  CourseRace race(CourseName(tiles));
  gl::GlRenderer& r = *SharedGl().renderer;
  race.Attach(&r);
  race.scene.Frame(kFrame);
  glFinish();
  for (auto _ : state) {
    race.scene.Frame(kFrame);
    glFinish();
  }
  Label(state, race, tiles);
  state.counters["drawCalls"] = r.stats().drawCalls;
  state.counters["shadowDrawCalls"] = r.stats().shadowDrawCalls;
  state.counters["triangles"] = r.stats().triangles;
  race.Attach(nullptr);
}
BENCHMARK(BM_CourseWindowedFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
