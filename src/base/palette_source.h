#pragma once
// PaletteSource: the palette and the colour selected for painting, as the strand and the summon
// read them, without the type of the one that holds them. Player implements it; the readers find
// the registered one through Registered().

#include <cstddef>
#include <vector>

#include "platform/core/math.h"

namespace game {

class PaletteSource {
 public:
  /// The number of palette slots, one per dinosaur stat.
  static constexpr std::size_t PALETTE_SLOTS = 5;

  /// The palette, in slot order: resistance, speed, health, stamina, force.
  virtual const std::vector<platform::Color>& Palette() const = 0;
  virtual platform::Color SelectedColor() const = 0;
  virtual void SelectColor(const platform::Color& color) = 0;

  /// The registered player's palette, or nullptr without a live one.
  static PaletteSource* Registered();

 protected:
  PaletteSource() = default;
  PaletteSource(const PaletteSource&) = default;
  PaletteSource& operator=(const PaletteSource&) = default;
  ~PaletteSource() = default;
};

}  // namespace game
