// 10,000 running tweens stepped one frame (target: under 0.5 ms a frame).
#include <benchmark/benchmark.h>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"

using namespace platform;

namespace {

constexpr int kTweens = 10000;

// Scale, position and rotation tweens on separate objects, all looping for ever so the count
// stays the same from frame to frame.
void Populate(Scene& scene) {
  for (int i = 0; i < kTweens; ++i) {
    Transform& t = scene.CreateObject("T" + std::to_string(i))->transform();
    const float d = 0.5f + static_cast<float>(i % 7) * 0.25f;
    switch (i % 3) {
      case 0:
        TweenScale(t, {1.25f, 1.25f, 1.25f}, d).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        TweenLocalPosition(t, {0, 2, 0}, d).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        TweenRotateBy(t, {0, 270, 0}, d).SetEase(Ease::Linear).SetLoops(-1);
        break;
    }
  }
}

void BM_TweenRunnerFrame(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Populate(scene);
  TweenRunner& runner = scene.System<TweenRunner>();
  for (auto _ : state) runner.Animate(1.0f / 60.0f, 1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(runner.count());
}
BENCHMARK(BM_TweenRunnerFrame)->Unit(benchmark::kMicrosecond);

// The same through the whole frame, as the game runs it.
void BM_SceneFrameWithTweens(benchmark::State& state) {
  Time::Reset();
  Scene scene;
  Populate(scene);
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(scene.System<TweenRunner>().count());
}
BENCHMARK(BM_SceneFrameWithTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
