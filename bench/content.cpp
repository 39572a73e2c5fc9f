// Content loading: a 500-object level file read from disk and built into a template (target
// under 5 ms), and a live copy of that template (target under 1 ms).
//
// The level is written to a temporary content root first: 39 sections of 5 objects, 60 copies
// of a 5-object hoop prefab, 4 loose markers and the root; most objects carry a component with
// numbers, vectors, a colour, an enum and references, like the hazards of a course.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/content/prefab_reader.h"
#include "platform/content/resource_store.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

using namespace platform;

namespace {

enum class HazardKind : std::int32_t { Spike, Saw, Water };

}  // namespace

template <>
struct platform::EnumNames<HazardKind> {
  static constexpr EnumEntry entries[] = {{"Spike", 0}, {"Saw", 1}, {"Water", 2}};
};

namespace {

class Hazard : public Component {
 public:
  static constexpr const char* kTypeName = "BenchHazard";
  float speed = 0;
  float delay = 0;
  Vec3 axis{0, 1, 0};
  Color tint;
  HazardKind kind = HazardKind::Spike;
  std::string label;
  Ref<Transform> pivot;
  Ref<SceneObject> owner;
  std::vector<float> steps;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "speed", speed);
    Field(v, "delay", delay);
    Field(v, "axis", axis);
    Field(v, "tint", tint);
    Field(v, "kind", kind);
    Field(v, "label", label);
    Field(v, "pivot", pivot);
    Field(v, "owner", owner);
    Field(v, "steps", steps);
  }
};

constexpr int kSections = 39;
constexpr int kHoops = 60;
constexpr int kLoose = 4;
constexpr int kLevelObjects = 1 + kSections * 5 + kHoops * 5 + kLoose;
static_assert(kLevelObjects == 500);

std::string HazardJson(int i, const std::string& pivot, const std::string& owner) {
  std::ostringstream s;
  s << R"({"type": "BenchHazard", "speed": )" << (i % 7) + 0.5 << R"(, "delay": 0.25, "axis": [0, 1, 0],)"
    << R"( "tint": "#FF8040", "kind": ")" << (i % 2 ? "Saw" : "Spike") << R"(", "label": "hazard)" << i
    << R"(", "pivot": ")" << pivot << R"(", "owner": ")" << owner << R"(", "steps": [0, 0.5, 1]})";
  return s.str();
}

/// A content root with Resources/Course/Hoop.json and Resources/Maps/Bench.json.
std::filesystem::path WriteLevel() {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "strandsaur-bench-content";
  fs::create_directories(root / "Resources" / "Course");
  fs::create_directories(root / "Resources" / "Maps");
  std::ofstream(root / "layers.json") << R"({"Default": 0, "Obstacle": 11})";
  std::ofstream(root / "Resources" / "Course" / "Hoop.json")
      << R"({"name": "Hoop", "layer": "Obstacle", "components": [)" << HazardJson(0, "Ring", ".")
      << R"(], "children": [{"name": "Ring", "scale": 2, "children": [{"name": "Glow"}, {"name": "Trigger"}]},)"
      << R"( {"name": "Base", "position": [0, -1, 0]}]})";

  std::ostringstream level;
  level << R"({"name": "Bench", "children": [)";
  bool first = true;
  auto sep = [&] {
    if (!first) level << ",\n";
    first = false;
  };
  for (int i = 0; i < kSections; ++i) {
    sep();
    level << R"({"name": "Section)" << i << R"(", "position": [0, 0, )" << i * 20 << R"(], "children": [)";
    for (int k = 0; k < 4; ++k) {
      if (k) level << ", ";
      level << R"({"name": "Part)" << k << R"(", "position": [)" << k << R"(, 0, 0], "rotation": [0, )"
            << k * 30 << R"(, 0], "components": [)"
            << HazardJson(i * 4 + k, "Section" + std::to_string(i), "Section" + std::to_string(i) + "/Part0")
            << "]}";
    }
    level << "]}";
  }
  for (int i = 0; i < kHoops; ++i) {
    sep();
    level
        << R"({"prefab": "Course/Hoop", "name": "Hoop)" << i << R"(", "position": [0, 2, )" << i * 13
        << R"(], "components": [{"type": "BenchHazard", "speed": 3}], "overrides": [{"path": "Ring/Glow", "active": false}]})";
  }
  for (int i = 0; i < kLoose; ++i) {
    sep();
    level << R"({"name": "Marker)" << i << R"(", "tag": "Finish"})";
  }
  level << "]}\n";
  std::ofstream(root / "Resources" / "Maps" / "Bench.json") << level.str();
  return root;
}

const std::filesystem::path& LevelRoot() {
  static const std::filesystem::path root = [] {
    Log::SetQuiet(true);
    ComponentRegistry::Register<Hazard>();
    return WriteLevel();
  }();
  return root;
}

void BM_LoadLevelFromDisk(benchmark::State& state) {
  const auto& root = LevelRoot();
  std::size_t objects = 0;
  for (auto _ : state) {
    // A fresh store each time: nothing cached, the level and its prefab are read and built anew.
    auto store = std::make_unique<ResourceStore>(root);
    std::vector<ContentError> errors;
    store->SetErrorCollector(&errors);
    SceneObject* level = store->LoadTemplate("Maps/Bench");
    if (!level || !errors.empty()) {
      state.SkipWithError(errors.empty() ? "the bench level did not load"
                                         : errors.front().ToString().c_str());
      return;
    }
    objects = store->objectsBuilt;
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  // The hoop template itself is built once per store on top of the level's 500.
  state.counters["objects"] = static_cast<double>(objects - 5);
}
BENCHMARK(BM_LoadLevelFromDisk)->Unit(benchmark::kMillisecond);

void BM_InstantiateLevel(benchmark::State& state) {
  ResourceStore store(LevelRoot());
  SceneObject* level = store.LoadTemplate("Maps/Bench");
  if (!level) {
    state.SkipWithError("the bench level did not load");
    return;
  }
  Scene scene;
  for (auto _ : state) {
    SceneObject* copy = scene.Instantiate(*level);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    scene.DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["objects"] = kLevelObjects;
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
