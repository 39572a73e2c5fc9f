// Engine-core hot paths: a frame of many updating components, Ref access, Instantiate.

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

using namespace platform;

namespace {

// Three in-process benchmarks share the two component types below: Spinner supplies a small piece
// of work for each frame, and Linker carries references and a string so that copying a tree
// involves more than plain numbers. Each benchmark builds its objects before the timed loop, so
// the loop measures only the frame, the reference lookup or the copy.
class Spinner : public Component {
 public:
  static constexpr const char* kTypeName = "BenchSpinner";
  float angle = 0;
  float speed = 90;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "angle", angle);
    Field(v, "speed", speed);
  }
  void OnUpdate() override { angle += speed * Time::deltaTime(); }
};

class Linker : public Component {
 public:
  static constexpr const char* kTypeName = "BenchLinker";
  Ref<Transform> target;
  Ref<SceneObject> owner;
  Color tint;
  std::string label = "part";
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "target", target);
    Field(v, "owner", owner);
    Field(v, "tint", tint);
    Field(v, "label", label);
  }
};

// The engine's own cost of a frame: 10,000 objects with one updating component each.
void BM_FrameOf10kUpdatingObjects(benchmark::State& state) {
  Log::SetQuiet(true);
  Time::Reset();
  Scene scene;
  for (int i = 0; i < 10000; ++i) scene.CreateObject("Spinner")->AddComponent<Spinner>();
  scene.Frame(1.0f / 60);  // starts
  for (auto _ : state) scene.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameOf10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_RefAccess(benchmark::State& state) {
  Scene scene;
  std::vector<Ref<Spinner>> refs;
  for (int i = 0; i < 1024; ++i) refs.emplace_back(scene.CreateObject("O")->AddComponent<Spinner>());
  std::size_t i = 0;
  for (auto _ : state) {
    // 1024 is a power of two, so the mask wraps the index round the table: 1023 gives 1023 and
    // 1024 gives 0.
    Spinner* s = refs[i++ & 1023].Get();
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_RefAccess);

// A 100-object, 300-component template (a dinosaur-sized tree) instantiated into a live scene.
void BM_Instantiate100Objects300Components(benchmark::State& state) {
  Log::SetQuiet(true);
  Time::Reset();
  Scene templates(Scene::Mode::Dormant);
  SceneObject* root = templates.CreateObject("Root");
  std::vector<SceneObject*> objects{root};
  // Each object takes up to three children: parts 1 to 3 hang from the root, 4 to 6 from part 1,
  // and part 99 from part 32. The parent's index is below i, so it already exists.
  for (int i = 1; i < 100; ++i)
    objects.push_back(
        templates.CreateObject("Part", &objects[static_cast<std::size_t>((i - 1) / 3)]->transform()));
  for (SceneObject* o : objects) {
    o->AddComponent<Spinner>();
    auto* l = o->AddComponent<Linker>();
    // Both references point inside the tree being copied, one to its root and one to the
    // component's own object.
    l->target = &root->transform();
    l->owner = o;
    o->AddComponent<Spinner>();
  }
  Scene scene;
  for (auto _ : state) {
    SceneObject* copy = scene.Instantiate(*root);
    benchmark::DoNotOptimize(copy);
    // Destroying the copy is untimed, and it keeps the live scene from growing with each
    // iteration.
    state.PauseTiming();
    scene.DestroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Instantiate100Objects300Components)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
