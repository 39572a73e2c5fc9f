/*
 * Builds the throwaway content folder the tests write into: the constructor registers types, lays
 * out folders and layers.json, then points Resources there.
 */
#include "content_fixture.h"

#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/ui/ui_components.h"

namespace content_test {

void RegisterTestTypes() {
  platform::ComponentRegistry::Register<Probe>();
  platform::ComponentRegistry::Register<Marker>();
  platform::RegisterUiComponents();
}

ContentDir::ContentDir() {
  RegisterTestTypes();
  std::filesystem::create_directories(root_ / "Resources");
  std::filesystem::create_directories(root_ / "scenes");
  Write("layers.json", R"({"Default": 0, "Water": 4, "UI": 5, "Player": 8})");
  platform::Resources::SetContentRoot(root_);
}

ContentDir::~ContentDir() {
  // Runs before dir_ is destroyed, so Resources has left the temporary folder by then.
  platform::Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
}

void ContentDir::Write(const std::string& relative, const std::string& text) const {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes with this statement, so the text can be read right after.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace content_test
