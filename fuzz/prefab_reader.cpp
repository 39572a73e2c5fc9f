// Fuzzes the content reader: any bytes as a prefab file and as a scene file, against the
// shipped content root (prefab instances and resource references resolve there), then the
// writer over whatever was built. Nothing may crash, hang or leak; errors are collected, not
// logged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/prefab_reader.h"
#include "platform/content/prefab_writer.h"
#include "platform/content/resource_store.h"
#include "platform/content/text_asset.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"

namespace {

enum class Kind : std::int32_t { A, B, C };

struct Entry {
  float weight = 0;
  platform::Ref<platform::SceneObject> link;
  std::vector<std::int32_t> codes;
  void Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "weight", weight);
    platform::Field(v, "link", link);
    platform::Field(v, "codes", codes);
  }
};

}  // namespace

template <>
struct platform::EnumNames<Kind> {
  static constexpr EnumEntry entries[] = {{"A", 0}, {"B", 1}, {"C", 2}};
};

namespace {

/// A field of every kind, so that every value reader is reachable.
class FuzzProbe : public platform::Component {
 public:
  static constexpr const char* kTypeName = "FuzzProbe";
  bool flag = false;
  std::int32_t count = 0;
  float speed = 0;
  std::string label;
  platform::Vec2 v2{};
  platform::Vec3 v3{};
  platform::Vec4 v4{};
  platform::Quat turn{1, 0, 0, 0};
  platform::Color tint;
  Kind kind = Kind::A;
  platform::Ref<platform::SceneObject> target;
  platform::Ref<platform::Transform> head;
  platform::Ref<FuzzProbe> peer;
  platform::AssetRef<platform::TextAsset> text;
  std::vector<Entry> entries;
  std::vector<std::vector<float>> grid;
  Entry main;
  void Reflect(platform::FieldVisitor& v) override {
    Component::Reflect(v);
    platform::Field(v, "flag", flag);
    platform::Field(v, "count", count);
    platform::Field(v, "speed", speed);
    platform::Field(v, "label", label);
    platform::Field(v, "v2", v2);
    platform::Field(v, "v3", v3);
    platform::Field(v, "v4", v4);
    platform::Field(v, "turn", turn);
    platform::Field(v, "tint", tint);
    platform::Field(v, "kind", kind);
    platform::Field(v, "target", target);
    platform::Field(v, "head", head);
    platform::Field(v, "peer", peer);
    platform::Field(v, "text", text);
    platform::Field(v, "entries", entries);
    platform::Field(v, "grid", grid);
    platform::Field(v, "main", main);
  }
};

const std::string& ContentRoot() {
  static const std::string root = std::string(STRANDSAUR_SOURCE_DIR) + "/content";
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  platform::ComponentRegistry::Register<FuzzProbe>();
  platform::RegisterUiComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A fresh store each time: nothing cached from one input may shape the next.
  platform::ResourceStore store(ContentRoot());
  std::vector<platform::ContentError> errors;
  store.SetErrorCollector(&errors);
  {
    platform::Scene scene(platform::Scene::Mode::Dormant);
    if (platform::SceneObject* root = platform::ReadPrefabText(store, text, "fuzz.json", scene))
      (void)platform::WritePrefabText(*root);
  }
  {
    platform::Scene scene(platform::Scene::Mode::Live);
    platform::ReadSceneText(store, text, "fuzz.json", scene);
    (void)platform::WriteSceneText(scene);
    scene.Frame(1.0f / 60.0f);
    scene.Quit();
  }
  return 0;
}
