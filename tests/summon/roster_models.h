#pragma once
// The models the roster tool wrote: content/Resources/Dinos/<Name>.json, by name.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace summon_test {

inline std::vector<std::string> RosterModels() {
  std::vector<std::string> names;
  const auto dir = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Dinos";
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace summon_test
