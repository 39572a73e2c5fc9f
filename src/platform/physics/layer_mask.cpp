/*
 * Passes lookups by layer name or number on to the content's layer table and wraps the bits that
 * come back in a LayerMask.
 */
#include "platform/physics/layer_mask.h"

#include "platform/content/layers.h"

namespace platform {

int LayerMask::NameToLayer(std::string_view name) {
  return layers::NameToLayer(name);
}

std::string_view LayerMask::LayerToName(int layer) {
  return layers::LayerToName(layer);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  return LayerMask{static_cast<std::int32_t>(layers::GetMask(names))};
}

}  // namespace platform
