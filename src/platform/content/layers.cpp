/*
 * Keeps the 32 layer names in an array whose index is the layer number, an empty string marking an
 * unnamed layer. Load and Parse both start the table afresh, so nothing survives from an earlier
 * file. The functions in the layers namespace forward to the table of the current resource store.
 */
#include "platform/content/layers.h"

#include <nlohmann/json.hpp>

#include "platform/content/content_file.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"

namespace platform {

void LayerTable::Load(const std::filesystem::path& file, const std::string& display,
                      std::vector<ContentError>& errors) {
  names_ = {};
  names_[0] = "Default";
  // The table is optional: without the file every layer but Default is unnamed.
  std::string text, why;
  if (ReadContentFile(file.string(), text, why, kContentFileCap, WhenMissing::Quiet) == ReadStatus::Ok)
    Parse(text, display, errors);
}

void LayerTable::Parse(std::string_view text, const std::string& display, std::vector<ContentError>& errors) {
  names_ = {};
  names_[0] = "Default";
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back({display, "", "expected an object of layer names and numbers (0 to 31)"});
    return;
  }
  // An object in the file replaces the built-in name too: {"Water": 4} leaves layer 0 unnamed, and
  // "Default": 0 finds its slot free.
  names_[0].clear();
  for (const auto& [name, value] : doc.items()) {
    const std::string pointer = "/" + name;
    // The range is tested as long long before the narrowing to int below. 4.0 is refused, as it is
    // not stored as an integer.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() >= kCount) {
      errors.push_back({display, pointer, "expected a layer number from 0 to 31, got " + value.dump()});
      continue;
    }
    auto& slot = names_[static_cast<std::size_t>(value.get<int>())];
    // nlohmann::json iterates in key order, not file order: with {"Water": 4, "Lake": 4} Lake
    // keeps the layer and the error is at /Water.
    if (!slot.empty()) {
      errors.push_back({display, pointer, "layer " + value.dump() + " is already named \"" + slot + "\""});
      continue;
    }
    slot = name;
  }
}

int LayerTable::NameToLayer(std::string_view name) const {
  // Unnamed slots hold "", so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < kCount ? names_[static_cast<std::size_t>(layer)] : none;
}

std::uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  std::uint32_t mask = 0;
  // With Water at 4 and UI at 5 the mask is 16 + 32 = 48. The shifted 1 is unsigned so that layer
  // 31 fits.
  for (std::string_view n : names)
    if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
  return mask;
}

namespace layers {
int NameToLayer(std::string_view name) {
  return Resources::Store().layers().NameToLayer(name);
}
const std::string& LayerToName(int layer) {
  return Resources::Store().layers().LayerToName(layer);
}
std::uint32_t GetMask(std::initializer_list<std::string_view> names) {
  return Resources::Store().layers().GetMask(names);
}
}  // namespace layers

}  // namespace platform
