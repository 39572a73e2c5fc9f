#pragma once
// Layers and layer masks. Every scene object sits on one of 32 layers (SceneObject::layer());
// ray casts take a mask of the layers they may hit. Layer names are content: the names below are
// those of content/layers.json under the current content root (see platform/content/layers.h).

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/core/reflect.h"

namespace platform {

struct LayerMask {
  static constexpr int kLayerCount = 32;

  /// Bit n set: layer n is in the mask.
  std::int32_t value = 0;

  static constexpr LayerMask Everything() { return LayerMask{-1}; }
  static constexpr LayerMask Nothing() { return LayerMask{0}; }
  static constexpr LayerMask Layer(int layer) {
    return LayerMask{layer < 0 || layer >= kLayerCount ? 0 : static_cast<std::int32_t>(1u << layer)};
  }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < kLayerCount && (static_cast<std::uint32_t>(value) >> layer) & 1u;
  }
  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask{a.value | b.value}; }
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }

  /// The layer of that name, or -1 when no layer carries it.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" when it has none (or is out of range).
  static std::string_view LayerToName(int layer);
  /// The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

/// A mask is authored as its plain integer value.
inline void Field(FieldVisitor& v, const char* n, LayerMask& m) {
  v.Visit({n, FieldKind::Int, &m.value});
}

}  // namespace platform
