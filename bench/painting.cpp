// The painting phase of the shipped main scene, headless: a frame with a finger down and moving
// over the turning strand (the drag's ray cast, the strand's slow-down, every ball's reminder and
// tweens; target: under 50 us a frame), and the painting of one ball in a new colour with its
// punch, tinted burst, colour tween and symbol, then the colour key read again (target: under
// 0.1 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "dna/dna_components.h"
#include "dna/input_controller.h"
#include "frame/game.h"
#include "frame/registration.h"
#include "game_components.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/fx/fx_module.h"
#include "platform/physics/register_physics.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/render_module.h"
#include "platform/ui/ui_components.h"
#include "platform/view/camera.h"
#include "platform/view/view_module.h"
#include "presentation/presentation_components.h"
#include "publisher/registration.h"
#include "run/cam.h"
#include "run/player.h"
#include "run/run_components.h"
#include "summon/summon_components.h"
#include "summon/summon_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// The main scene from the shipped content, a few frames in, in the Playing state, with the
/// level's strand found.
struct PaintingScene {
  PaintingScene() {
    platform::Log::SetQuiet(true);
    platform::Time::Reset();
    platform::Input::Reset();
    bench_support::RegisterGameComponents();
    platform::Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
    platform::LoadScene("Main", scene);
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    game = game::KVBehaviour::GAME.Get();
    player = game::KVBehaviour::PLAYER.Get();
    if (game) game->SetState(game::States::Playing);
    scene.Frame(kFrame);
    dna = game && game->summonManager ? game->summonManager->currentDna.Get() : nullptr;
  }

  bool Ready() const { return game && player && dna && !dna->dnaBalls.empty(); }

  platform::Vec2 ScreenOf(const game::DnaBall& b) const {
    const platform::Camera* camera = game::KVBehaviour::CAM->kvCamera.Get();
    const platform::Vec3 s = camera->WorldToScreenPoint(b.transform().position());
    return {s.x, s.y};
  }

  platform::Scene scene;
  game::Game* game = nullptr;
  game::Player* player = nullptr;
  game::Dna* dna = nullptr;
};

void BM_PaintingFrameWithAFingerDown(benchmark::State& state) {
  PaintingScene s;
  if (!s.Ready()) {
    state.SkipWithError("the main scene has no strand to paint");
    return;
  }
  // The finger goes down and sweeps to and fro across the strand's middle, one move a frame:
  // every frame casts the ray; the balls it lands on are painted once and then left alone.
  const platform::Vec2 left = s.ScreenOf(*s.dna->dnaBalls[6]), right = s.ScreenOf(*s.dna->dnaBalls[7]);
  platform::Input::PushPointer({platform::PointerPhase::Down, left});
  s.scene.Frame(kFrame);
  int step = 0;
  auto sweep = [&] {
    const float t = static_cast<float>(step++ % 32) / 31.0f;
    const float f = t < 0.5f ? 2 * t : 2 - 2 * t;
    platform::Input::PushPointer({platform::PointerPhase::Move, left + (right - left) * f});
    s.scene.Frame(kFrame);
  };
  // One sweep untimed: the drag begins and the balls under it take the colour.
  for (int i = 0; i < 32; ++i) sweep();
  if (!s.game->inputController->panDown() || s.dna->coloredDnaBalls == 0) {
    state.SkipWithError("the sweep painted no ball: the drag or its ray never reached the strand");
    return;
  }
  for (auto _ : state) sweep();
}
BENCHMARK(BM_PaintingFrameWithAFingerDown);

void BM_PaintOneBallAndReadTheKey(benchmark::State& state) {
  PaintingScene s;
  if (!s.Ready()) {
    state.SkipWithError("the main scene has no strand to paint");
    return;
  }
  game::DnaBall& ball = *s.dna->dnaBalls[0];
  const std::vector<platform::Color>& palette = s.player->availableColors;
  std::size_t next = 0;
  std::size_t shares = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ball.PaintBall(palette[next++ % palette.size()]);
    shares += s.dna->CreateKey().size();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Untimed: the spent bursts go, as they would with their ball, and a frame passes.
    for (platform::Transform* child : ball.transform().children())
      if (child->sceneObject().name == "Storm") s.scene.Destroy(&child->sceneObject());
    s.scene.Frame(kFrame);
  }
  benchmark::DoNotOptimize(shares);
}
BENCHMARK(BM_PaintOneBallAndReadTheKey)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
