// Interface hot paths, on a screen like the game's in-play screen: three canvases, 240
// graphics (a colour bar of buttons with labels, rings and locks, texts, a joystick-like pad).
//  - the draw list the renderer reads every frame;
//  - the topmost raycast target under a point (once per pointer event);
//  - a whole frame with a drag that went down on a button (canvas refresh, layout, one drag
//    event with its raycast), and with several moves in the frame, as a fast finger gives;
//  - an idle frame of that screen beside a course of plain objects, which the interface should
//    not pay for;
//  - the rectangle of a deeply nested interface object.

#include <benchmark/benchmark.h>

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"

using namespace platform;

namespace {

RectTransform* Rect(Scene& scene, Transform& parent, Vec2 pos, Vec2 size) {
  SceneObject* o = scene.CreateObjectWith<RectTransform>("R", &parent);
  auto* rt = static_cast<RectTransform*>(&o->transform());
  rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return rt;
}

struct Screen {
  Scene scene;
  /// `courseObjects` plain objects in groups of ten under roots, as a level's course is.
  explicit Screen(int courseObjects = 0) {
    Input::Reset();
    for (int i = 0; i < courseObjects; i += 10) {
      SceneObject* group = scene.CreateObject("Segment");
      for (int j = 0; j < 10; ++j) scene.CreateObject("Piece", &group->transform());
    }
    for (int c = 0; c < 3; ++c) {
      SceneObject* root = scene.CreateObjectWith<RectTransform>("Canvas");
      root->AddComponent<Canvas>()->sortingOrder = c;
      root->AddComponent<CanvasScaler>();
      for (int i = 0; i < 20; ++i) {
        RectTransform* b =
            Rect(scene, root->transform(), {-500.0f + 50.0f * i, -1000.0f + 100.0f * c}, {120, 120});
        b->sceneObject().AddComponent<Image>();
        b->sceneObject().AddComponent<Button>();
        Rect(scene, *b, {0, 0}, {100, 40})->sceneObject().AddComponent<Text>()->text = "Speed";
        Rect(scene, *b, {0, 0}, {130, 130})->sceneObject().AddComponent<Image>()->raycastTarget = false;
        Rect(scene, *b, {30, 30}, {40, 40})->sceneObject().AddComponent<Image>();
      }
    }
    scene.Frame(1.0f / 60.0f);
  }
};

void BM_CollectUiDrawItems(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(CollectUiDrawItems(s.scene));
}
BENCHMARK(BM_CollectUiDrawItems);

void BM_RaycastTopmost(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(RaycastTopmost(s.scene, {400, 500}));
}
BENCHMARK(BM_RaycastTopmost);

void BM_FrameWithDrag(benchmark::State& state) {
  Screen s;
  Input::PushPointer({PointerPhase::Down, {124, 344}});  // the first button of the first canvas
  s.scene.Frame(1.0f / 60.0f);
  float x = 124;
  for (auto _ : state) {
    x = x > 1000 ? 124 : x + 1;
    Input::PushPointer({PointerPhase::Move, {x, 344}});
    s.scene.Frame(1.0f / 60.0f);
  }
}
BENCHMARK(BM_FrameWithDrag);

// Per frame: `range(0)` moves of the finger that went down on a button.
void BM_FrameWithManyMoves(benchmark::State& state) {
  Screen s;
  Input::PushPointer({PointerPhase::Down, {124, 344}});
  s.scene.Frame(1.0f / 60.0f);
  const auto moves = static_cast<int>(state.range(0));
  float x = 124;
  for (auto _ : state) {
    for (int i = 0; i < moves; ++i) {
      x = x > 1000 ? 124 : x + 1;
      Input::PushPointer({PointerPhase::Move, {x, 344}});
    }
    s.scene.Frame(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * moves);
}
BENCHMARK(BM_FrameWithManyMoves)->Arg(1)->Arg(16);

// An idle frame (no input, nothing moving) of the interface beside `range(0)` course objects.
void BM_IdleFrameBesideCourse(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.scene.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_IdleFrameBesideCourse)->Arg(0)->Arg(500)->Arg(5000);

// rect() of the innermost of `range(0)` nested rectangles with stretching anchors.
void BM_NestedRect(benchmark::State& state) {
  Input::Reset();
  Scene scene;
  SceneObject* root = scene.CreateObjectWith<RectTransform>("Canvas");
  root->AddComponent<Canvas>();
  Transform* parent = &root->transform();
  RectTransform* inner = nullptr;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* o = scene.CreateObjectWith<RectTransform>("R", parent);
    inner = static_cast<RectTransform*>(&o->transform());
    inner->SetLayout({0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}, {0, 0}, {-2, -2});
    parent = inner;
  }
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) benchmark::DoNotOptimize(inner->rect());
}
BENCHMARK(BM_NestedRect)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
