#pragma once
// Layer names, read from content/layers.json: an object that maps each name to its number
// (0 to 31), e.g. {"Default": 0, "Water": 4, "UI": 5}. Content names layers by these names;
// code asks for numbers and masks.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_error.h"

namespace platform {

class LayerTable {
 public:
  static constexpr int kCount = 32;

  /// Reads `file` (a missing file leaves only "Default" = 0); problems go to `errors`.
  void Load(const std::filesystem::path& file, const std::string& display, std::vector<ContentError>& errors);
  /// The same for the text of such a file.
  void Parse(std::string_view text, const std::string& display, std::vector<ContentError>& errors);

  /// The layer's number, or -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  /// The layer's name, or "" when it has none.
  const std::string& LayerToName(int layer) const;
  /// Bit mask of the named layers (unknown names add nothing).
  std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

 private:
  std::array<std::string, kCount> names_{"Default"};
};

/// The layer names of the current content root (see Resources::SetContentRoot).
namespace layers {
int NameToLayer(std::string_view name);
const std::string& LayerToName(int layer);
std::uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace layers

}  // namespace platform
