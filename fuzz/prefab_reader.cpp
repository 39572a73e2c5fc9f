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
#include "support/content_probe.h"

namespace {

const std::string& ContentRoot() {
  static const std::string root = std::string(STRANDSAUR_SOURCE_DIR) + "/content";
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  // The tests' probe: a field of every kind, so that every value reader is reachable.
  platform::ComponentRegistry::Register<content_test::Probe>();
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
