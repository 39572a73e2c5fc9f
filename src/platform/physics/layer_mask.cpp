#include "platform/physics/layer_mask.h"

#include <array>

namespace platform {
namespace {

// The one process-wide table, like the component registry: names are content, set once at load.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view n : names) mask = mask | Layer(NameToLayer(n));
  return mask;
}

void LayerMask::SetLayerNames(const std::vector<std::string>& names) {
  auto& table = Names();
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = i < names.size() ? names[i] : std::string();
  if (table[0].empty()) table[0] = "Default";
}

}  // namespace platform
