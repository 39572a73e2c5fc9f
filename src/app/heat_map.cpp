/*
 * Turns the rows of the balance table into a picture in memory and writes it out as a PNG.
 * DrawHeatMap first gathers the distinct levels and dinosaurs, then works out the layout from the
 * widest labels, sizes the pixel buffer and paints title, labels, cells, grid lines and legend in
 * that order. Painting goes through a small canvas that holds a reference to the map, so the map
 * must have its size and pixels before anything is drawn. The grid position and cell size stay in
 * the map, where a caller can use them to find a cell's pixels. WriteHeatMapPng hands the finished
 * buffer to the GL platform code.
 */
#include "app/heat_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/render/gl/gl_renderer.h"

namespace app {
namespace {

// 5 by 7 dot letters, a row a byte (bit 4 the leftmost dot). Lower case draws as upper case.
struct Glyph {
  char c;
  std::uint8_t rows[7];
};
// Letters are listed in upper case only, because the lookup raises its character first. The '?'
// entry must stay, as it stands in for characters the table lacks.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};
constexpr int kAdvance = 6;  // dots from one letter to the next

// Null means a blank that still takes up its place. The cast to unsigned char is needed because
// toupper is undefined for negative values, which bytes above 127 can be where char is signed.
const Glyph* GlyphOf(char c) {
  if (c == ' ') return nullptr;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == upper) return &g;
  for (const Glyph& g : kGlyphs)
    if (g.c == '?') return &g;
  return nullptr;
}

constexpr Rgba kPaper{255, 255, 255, 255};
constexpr Rgba kInk{20, 20, 20, 255};
constexpr Rgba kGrid{255, 255, 255, 255};

class Canvas {
 public:
  explicit Canvas(HeatMap& map) : map_(map) {}
  // Dots outside the picture are dropped, so the shapes built on this need no clipping of their
  // own and cannot write past the buffer.
  void Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= map_.width || y >= map_.height) return;
    map_.pixels[static_cast<std::size_t>(y * map_.width + x)] = c;
  }
  void Fill(int x0, int y0, int w, int h, Rgba c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Put(x, y, c);
  }
  /// Left to right, its top left corner at (x, y).
  void Text(const std::string& text, int x, int y, int scale, Rgba c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph* g = GlyphOf(text[i]);
      if (!g) continue;
      // The place comes from the index, not from a running position, so a skipped space still
      // leaves its gap. At scale 2 the third letter starts 2 * 6 * 2 = 24 pixels from x.
      const int left = x + static_cast<int>(i) * kAdvance * scale;
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if (g->rows[gy] & (0x10 >> gx)) Fill(left + gx * scale, y + gy * scale, scale, scale, c);
    }
  }
  /// Bottom to top (turned a quarter left), the bottom of its first letter's left edge at (x, y).
  void TextUp(const std::string& text, int x, int y, int scale, Rgba c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph* g = GlyphOf(text[i]);
      if (!g) continue;
      // The turn swaps the axes: a glyph's rows run rightwards from x and its columns run upwards
      // from y. The extra 1 in the Fill below puts the first dot just above y, so y itself stays
      // unpainted.
      const int start = static_cast<int>(i) * kAdvance;
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if (g->rows[gy] & (0x10 >> gx)) Fill(x + gy * scale, y - (start + gx + 1) * scale, scale, scale, c);
    }
  }
  /// A cross of two diagonals in the square of side `side` at (x, y).
  void Cross(int x, int y, int side, int thickness, Rgba c) {
    // Each step stamps a square on both diagonals. The stamps reach thickness - 1 pixels past the
    // side, so side 9 with thickness 2 covers 10 by 10 pixels.
    for (int i = 0; i < side; ++i) {
      Fill(x + i, y + i, thickness, thickness, c);
      Fill(x + side - 1 - i, y + i, thickness, thickness, c);
    }
  }

 private:
  HeatMap& map_;
};

// Breaking walls outranks the way of moving: a breaker of type "Walk" is labelled "breaker". A
// type other than "Fly" or "Swim" counts as a walker.
std::string TypeWord(const BalanceRow& r) {
  if (r.breaker) return "breaker";
  if (r.type == "Fly") return "flyer";
  if (r.type == "Swim") return "swimmer";
  return "walker";
}

std::string Short(std::string text, std::size_t most) {
  if (text.size() > most) text.resize(most);
  return text;
}

}  // namespace

// The last letter has no gap after it, hence the 1 taken off: "Map3" at scale 2 is (4 * 6 - 1) * 2
// = 46 pixels. It counts bytes, as the drawing does, so right-aligned text ends where it should.
int TextWidth(const std::string& text, int scale) {
  if (text.empty()) return 0;
  return (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

HeatMap DrawHeatMap(const std::vector<BalanceRow>& rows) {
  HeatMap map;
  std::vector<std::string> kinds, dinoLabels;
  for (const BalanceRow& r : rows) {
    // kinds runs parallel to map.levels, and dinoLabels to map.dinos, so each pair must be
    // extended together. The kind and type word come from the first row met for that level or
    // dinosaur.
    if (std::find(map.levels.begin(), map.levels.end(), r.level) == map.levels.end()) {
      map.levels.push_back(r.level);
      kinds.push_back(r.kind);
    }
    if (std::find(map.dinos.begin(), map.dinos.end(), r.dino) == map.dinos.end()) {
      map.dinos.push_back(r.dino);
      dinoLabels.push_back(r.dino + " " + TypeWord(r));
    }
  }
  constexpr int kMargin = 12, kLabel = 2, kSmall = 1, kGap = 10;
  map.cellWidth = 40;
  map.cellHeight = 24;
  int labelWidth = 0, headerHeight = 0;
  for (std::size_t i = 0; i < map.levels.size(); ++i)
    labelWidth = std::max(labelWidth, TextWidth(map.levels[i] + " " + kinds[i], kLabel));
  for (const std::string& d : dinoLabels) headerHeight = std::max(headerHeight, TextWidth(d, kLabel));
  const std::string title = "balance: levels down, dinosaurs across";
  const int titleHeight = 7 * kLabel + kGap;
  const int legendHeight = 7 * kLabel + 2 * kGap + 12;
  // The grid starts right of the widest row label and below the title and the longest upright
  // column label, so those labels do not run into the cells.
  map.cellX0 = kMargin + labelWidth + kGap;
  map.cellY0 = kMargin + titleHeight + headerHeight + kGap;
  const int gridWidth = static_cast<int>(map.dinos.size()) * map.cellWidth;
  const int gridHeight = static_cast<int>(map.levels.size()) * map.cellHeight;
  // With few dinosaurs the grid can be narrower than the title, so the title sets a least width.
  map.width = std::max(map.cellX0 + gridWidth + kMargin, 2 * kMargin + TextWidth(title, kLabel));
  map.height = map.cellY0 + gridHeight + legendHeight + kMargin;
  // The buffer must be allocated before the canvas draws, since Put writes by index and does not
  // grow it.
  map.pixels.assign(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height), kPaper);
  Canvas canvas(map);
  canvas.Text(title, kMargin, kMargin, kLabel, kInk);
  // Row and column labels.
  for (std::size_t i = 0; i < map.levels.size(); ++i) {
    // Centres the 14 pixel high letters in the 24 pixel row, leaving 5 above and 5 below.
    const int y = map.cellY0 + static_cast<int>(i) * map.cellHeight + (map.cellHeight - 7 * kLabel) / 2;
    canvas.Text(map.levels[i], kMargin, y, kLabel, kInk);
    // The kind is set flush right in the label column while the level name is flush left.
    // labelWidth was measured with a space between them, so they do not touch.
    canvas.Text(kinds[i], kMargin + labelWidth - TextWidth(kinds[i], kLabel), y, kLabel, kInk);
  }
  for (std::size_t i = 0; i < dinoLabels.size(); ++i) {
    const int x = map.cellX0 + static_cast<int>(i) * map.cellWidth + (map.cellWidth - 7 * kLabel) / 2;
    canvas.TextUp(dinoLabels[i], x, map.cellY0 - kGap / 2, kLabel, kInk);
  }
  // The cells.
  for (const BalanceRow& r : rows) {
    // The search finds a match, because the first loop entered the level and dinosaur of these
    // same rows. If a pair occurs twice, the later row paints over the earlier one.
    const auto row = std::find(map.levels.begin(), map.levels.end(), r.level) - map.levels.begin();
    const auto column = std::find(map.dinos.begin(), map.dinos.end(), r.dino) - map.dinos.begin();
    const int x = map.cellX0 + static_cast<int>(column) * map.cellWidth;
    const int y = map.cellY0 + static_cast<int>(row) * map.cellHeight;
    const bool won = r.outcome == "won", lost = r.outcome == "lost";
    const Rgba fill = won ? kWonColour : lost ? kLostColour : kUnendedColour;
    canvas.Fill(x, y, map.cellWidth, map.cellHeight, fill);
    // Text sits 4 pixels above the cell's bottom, starting at y + 13, just under the cross that
    // ends at y + 12.
    const int textY = y + map.cellHeight - 7 * kSmall - 4;
    if (lost) {
      canvas.Cross(x + 3, y + 3, 9, 2, kInk);
      // Six letters are 35 pixels wide and with the 3 pixel margin fit the 40 pixel cell; a
      // seventh would make 41 and spill into the next cell.
      const std::string cause = Short(r.cause, 6);
      canvas.Text(cause, x + map.cellWidth - TextWidth(cause, kSmall) - 3, textY, kSmall, kInk);
    } else if (won) {
      char seconds[16];
      // Rounded to whole seconds, so 7.0 shows as "7".
      std::snprintf(seconds, sizeof seconds, "%.0f", r.seconds);
      canvas.Text(seconds, x + map.cellWidth - TextWidth(seconds, kSmall) - 3, textY, kSmall, kPaper);
    } else {
      const std::string what = Short(r.outcome, 6);
      canvas.Text(what, x + 3, textY, kSmall, kInk);
    }
  }
  // White grid lines between the cells.
  for (std::size_t c = 0; c <= map.dinos.size(); ++c)
    canvas.Fill(map.cellX0 + static_cast<int>(c) * map.cellWidth - 1, map.cellY0, 2, gridHeight, kGrid);
  // One line more than there are levels, to close the last row too. Each is 2 pixels thick and
  // straddles the edge between cells, so it must be drawn after their fills.
  for (std::size_t l = 0; l <= map.levels.size(); ++l)
    canvas.Fill(map.cellX0, map.cellY0 + static_cast<int>(l) * map.cellHeight - 1, gridWidth, 2, kGrid);
  // The legend.
  int lx = kMargin;
  const int ly = map.cellY0 + gridHeight + kGap + 6;
  // Each call moves lx on past its own swatch, text and gap, so the entries line up from left to
  // right in call order. The 22 pixel swatch starts 4 above the text, which centres the 14 pixel
  // letters on it.
  auto key = [&](Rgba colour, bool cross, const std::string& text) {
    canvas.Fill(lx, ly - 4, 22, 22, colour);
    if (cross) canvas.Cross(lx + 3, ly - 1, 9, 2, kInk);
    lx += 28;
    canvas.Text(text, lx, ly, kLabel, kInk);
    lx += TextWidth(text, kLabel) + 24;
  };
  key(kWonColour, false, "won (seconds)");
  key(kLostColour, true, "lost (cause)");
  key(kUnendedColour, false, "stuck/other");
  return map;
}

bool WriteHeatMapPng(const HeatMap& map, const std::string& path, std::string& error) {
  if (map.width <= 0 || map.height <= 0) {
    error = "the table is empty";
    return false;
  }
  // The pixels are passed on as raw bytes, which works only while a colour is exactly four bytes
  // with no padding.
  static_assert(sizeof(Rgba) == 4);
  return platform::gl::WritePngRows(map.width, map.height,
                                    reinterpret_cast<const std::uint8_t*>(map.pixels.data()), path, error);
}

}  // namespace app
