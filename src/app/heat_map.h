#pragma once
// The balance table as a picture: levels down, dinosaurs across, one cell a race. A won race is
// blue, a lost one orange with a cross in its corner and the cause written in it (the two colours
// and the cross stay apart for a colour-blind reader); a race that did not end, or that raced
// another dinosaur than the one aimed for, is grey. Labels are drawn with a small bitmap font.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

/// One race of the table.
struct BalanceRow {
  std::string level;  // "Map3"
  std::string kind;   // "Air"
  std::string dino;   // the roster entry aimed for
  std::string type;   // "Walk", "Fly", "Swim"
  bool breaker = false;
  std::string outcome;  // "won", "lost", "stuck", or "other" (another dinosaur came)
  std::string cause;    // of a loss: "roof", "water", "wall", "fall", ...; the dinosaur for "other"
  double seconds = 0;
  std::int64_t frames = 0;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kWonColour{0, 114, 178, 255};
inline constexpr Rgba kLostColour{230, 159, 0, 255};
inline constexpr Rgba kUnendedColour{150, 150, 150, 255};

struct HeatMap {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // rows top down
  /// The levels (rows) and dinosaurs (columns) in the order drawn.
  std::vector<std::string> levels;
  std::vector<std::string> dinos;
  /// Top left corner and size of every cell.
  int cellX0 = 0, cellY0 = 0, cellWidth = 0, cellHeight = 0;

  Rgba At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

/// Draws `rows`: a row per level and a column per dinosaur, each in the order first met.
HeatMap DrawHeatMap(const std::vector<BalanceRow>& rows);

/// Writes `map` as a PNG at `path`; false with `error` set when it cannot be written.
bool WriteHeatMapPng(const HeatMap& map, const std::string& path, std::string& error);

/// Width in pixels of `text` in the bitmap font at `scale` (its letters are 5 by 7 dots).
int TextWidth(const std::string& text, int scale);

}  // namespace app
