#include "platform/physics/layer_mask.h"

#include "platform/content/layers.h"

namespace platform {

int LayerMask::NameToLayer(std::string_view name) {
  return Layers::NameToLayer(name);
}

std::string_view LayerMask::LayerToName(int layer) {
  return Layers::LayerToName(layer);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  return LayerMask{static_cast<std::int32_t>(Layers::GetMask(names))};
}

}  // namespace platform
