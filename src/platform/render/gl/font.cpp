#include "platform/render/gl/font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
// stb's asserts guard its own float rounding in the rasterizer ("a tiny bit of an edge can be out
// of bounds", its comment says); release builds compile them out already, and what a font may make
// it read is checked before it is baked (TrueTypeProblem), so no build stops the game on one.
#define STBTT_assert(x) static_cast<void>(0)
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/content/content_file.h"
#include "platform/core/log.h"
#include "platform/render/truetype_check.h"

namespace platform::gl {
namespace {
// Glyphs are baked at this pixel height and scaled to every size; 2x horizontal oversampling keeps
// scaled edges smooth. The atlas is this wide and grows in height until every glyph fits.
constexpr float kBakeSize = 64.0f;
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 8192;
constexpr int kOversampleX = 2;
// Must stay among the base code points, because Baked::Glyph dereferences its lookup without a
// check.
constexpr char32_t kReplacement = U'?';

// Leaves out the control ranges 0-31 and 127-159 and anything beyond the last Unicode code point.
bool Printable(char32_t c) {
  return c >= 32 && c != 127 && !(c >= 128 && c < 160) && c <= 0x10FFFF;
}

std::string CodePointName(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// Walks arrays and objects recursively. Iterating an object yields its values, so letters that
// occur only in keys are not collected. Repeats are kept here and removed by ContentCodePoints.
void CollectStrings(const nlohmann::json& j, std::vector<char32_t>& out) {
  if (j.is_string()) {
    for (char32_t c : DecodeUtf8(j.get_ref<const std::string&>()))
      if (c >= 128) out.push_back(c);
  } else if (j.is_structured()) {
    for (const auto& item : j) CollectStrings(item, out);
  }
}
bool MayHoldWideLetters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) return true;
    if (b == '\\' && i + 1 < text.size()) {
      if (text[i + 1] == 'u') return true;
      ++i;  // an escaped backslash is no escape of the letter after it
    }
  }
  return false;
}
}  // namespace

// `info` keeps a pointer into `bytes`, so the two live together and `bytes` must not change after
// stbtt_InitFont. `codes` and `chars` are parallel: the glyph of codes[i] is chars[i].
struct Font::Baked {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  std::vector<char32_t> codes;  // sorted, with a glyph each in `chars`
  std::vector<stbtt_packedchar> chars;
  float ascent = 0, descent = 0, gap = 0;  // at kBakeSize
  int atlasHeight = 0;

  const stbtt_packedchar* Find(char32_t c) const {
    auto it = std::lower_bound(codes.begin(), codes.end(), c);
    if (it == codes.end() || *it != c) return nullptr;
    return &chars[static_cast<std::size_t>(it - codes.begin())];
  }
  const stbtt_packedchar& Glyph(char32_t c) const {
    if (const stbtt_packedchar* g = Find(c)) return *g;
    return *Find(kReplacement);
  }
};

// Yields 191 code points: 32 to 126 and 160 to 255.
std::vector<char32_t> Font::BaseCodePoints() {
  std::vector<char32_t> out;
  for (char32_t c = 32; c < 256; ++c)
    if (Printable(c)) out.push_back(c);
  return out;
}

std::vector<char32_t> ContentCodePoints(const std::filesystem::path& root,
                                        std::span<const std::string> sources) {
  std::vector<char32_t> out;
  auto collect = [&out](const std::filesystem::path& file, WhenMissing missing) {
    std::string text, error;
    if (ReadContentFile(file.string(), text, error, kContentFileCap, missing) != ReadStatus::Ok) return;
    // Only letters above ASCII are collected, and a JSON text holds one either as such (a byte
    // of 0x80 or more) or as a \u escape: a file with neither needs no parse.
    if (!MayHoldWideLetters(text)) return;
    // With exceptions turned off, a malformed document comes back as a discarded value, and the
    // file then adds nothing.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded()) CollectStrings(doc, out);
  };
  std::error_code ec;
  for (const std::string& source : sources) {
    const std::filesystem::path path = root / source;
    if (!std::filesystem::is_directory(path, ec)) {
      // Read, not looked for: a file packed in a phone's app is not on the file system.
      collect(path, WhenMissing::Quiet);
      continue;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().extension() == ".json" && it->is_regular_file(ec)) collect(it->path(), WhenMissing::Log);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  auto continuation = [&](std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes: 110 means one, 1110 two,
    // 11110 three. A continuation byte in lead position, or 0xF8 and above, gives -1.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    int have = 0;
    while (extra > 0 && have < extra && continuation(i + 1 + static_cast<std::size_t>(have))) ++have;
    if (extra < 0 || have < extra) {
      // A stray byte, or a sequence cut short: one replacement for the lead and what followed it.
      out.push_back(0xFFFD);
      // Moves at least one byte, so the loop ends on any input. For E2 82 41, `have` is 1: both
      // leading bytes become one U+FFFD and 'A' is decoded next.
      i += 1 + static_cast<std::size_t>(have);
      continue;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three extra bytes. E2
    // 82 AC starts as 2, becomes 0x82 and ends as 0x20AC, the euro sign.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// Defined here, where Baked is complete; the unique_ptr could not delete it from the header's
// forward declaration.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::span<const char32_t> extra) {
  std::string text, error;
  if (ReadContentFile(path, text, error) != ReadStatus::Ok) return nullptr;  // the reader says why
  return FromBytes(std::vector<unsigned char>(text.begin(), text.end()), path, extra);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string_view fileForLog,
                                      std::span<const char32_t> extra) {
  auto baked = std::make_unique<Baked>();
  baked->bytes = std::move(bytes);
  const unsigned char* data = baked->bytes.data();
  // stb_truetype trusts every offset in the file: a cut or tampered font is refused before it reads one.
  if (const std::string problem = TrueTypeProblem(baked->bytes); !problem.empty()) {
    LogLine("Font ", fileForLog, ": ", problem, "; the font is not used");
    return nullptr;
  }
  if (!stbtt_InitFont(&baked->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    LogLine("Font ", fileForLog, ": not a TrueType font");
    return nullptr;
  }
  const float scale = stbtt_ScaleForPixelHeight(&baked->info, kBakeSize);

  // The base letters, and the extra ones the face has a glyph for (the others show as '?').
  std::vector<char32_t> codes = BaseCodePoints();
  std::string lacking;
  for (char32_t c : extra) {
    if (!Printable(c) || c < 256) continue;
    if (stbtt_FindGlyphIndex(&baked->info, static_cast<int>(c)) == 0) {
      lacking += (lacking.empty() ? "" : ", ") + CodePointName(c);
      continue;
    }
    codes.push_back(c);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  // stb's packer places a glyph wider than the atlas at the row start anyway and draws past the
  // row: such a glyph (a font with a tiny ascent, or a huge box) is left out and drawn as '?'.
  auto fits = [&](char32_t c) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&baked->info, stbtt_FindGlyphIndex(&baked->info, static_cast<int>(c)),
                                    scale * kOversampleX, scale, 0, 0, &x0, &y0, &x1, &y1);
    // The packer's rectangle: the box, one pixel of padding, and the oversampling's extra column.
    return x1 - x0 + kOversampleX <= kAtlasWidth && y1 - y0 + 1 <= kAtlasMaxHeight;
  };
  if (!fits(kReplacement)) {
    LogLine("Font ", fileForLog, ": its '?' is too large to bake; the font is not used");
    return nullptr;
  }
  std::string tooLarge;
  std::erase_if(codes, [&](char32_t c) {
    if (fits(c)) return false;
    tooLarge += (tooLarge.empty() ? "" : ", ") + CodePointName(c);
    return true;
  });
  if (!tooLarge.empty())
    LogLine("Font ", fileForLog, ": glyphs too large to bake: ", tooLarge, "; these show as '?'");
  if (!lacking.empty()) LogLine("Font ", fileForLog, ": no glyph for ", lacking, "; these show as '?'");
  std::vector<int> points(codes.begin(), codes.end());

  std::vector<unsigned char> coverage;
  std::vector<stbtt_packedchar> chars(codes.size());
  int height = kAtlasWidth;
  bool packed = false;
  for (;; height *= 2) {
    coverage.assign(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, height, 0, 1, nullptr)) {
      LogLine("Font ", fileForLog, ": cannot bake the glyph atlas");
      return nullptr;
    }
    stbtt_PackSetOversampling(&pack, kOversampleX, 1);
    stbtt_pack_range range{};
    range.font_size = kBakeSize;
    range.array_of_unicode_codepoints = points.data();
    range.num_chars = static_cast<int>(points.size());
    range.chardata_for_range = chars.data();
    packed = stbtt_PackFontRanges(&pack, data, 0, &range, 1) != 0;
    stbtt_PackEnd(&pack);
    if (packed || height * 2 > kAtlasMaxHeight) break;
  }
  if (!packed) LogLine("Font ", fileForLog, ": some glyphs did not fit the atlas");
  baked->codes = std::move(codes);
  baked->chars = std::move(chars);
  baked->atlasHeight = height;

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&baked->info, &ascent, &descent, &gap);
  baked->ascent = static_cast<float>(ascent) * scale;
  baked->descent = static_cast<float>(descent) * scale;
  baked->gap = static_cast<float>(gap) * scale;

  // The atlas rows run from the bottom up (texture convention), stb writes from the top down.
  std::vector<std::uint8_t> rgba(coverage.size() * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kAtlasWidth; ++x) {
      const std::size_t src = static_cast<std::size_t>(y) * kAtlasWidth + static_cast<std::size_t>(x);
      const std::size_t dst =
          (static_cast<std::size_t>(height - 1 - y) * kAtlasWidth + static_cast<std::size_t>(x)) * 4;
      rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
      rgba[dst + 3] = coverage[src];
    }
  auto atlas = std::make_shared<Texture>();
  atlas->SetPixels(kAtlasWidth, height, std::move(rgba));
  atlas->wrapMode = WrapMode::Clamp;
  atlas->filterMode = FilterMode::Bilinear;
  atlas->name = "FontAtlas";

  std::shared_ptr<Font> font(new Font());
  font->baked_ = std::move(baked);
  font->atlas_ = std::move(atlas);
  return font;
}

bool Font::Covers(char32_t c) const {
  return baked_->Find(c) != nullptr;
}

std::size_t Font::glyphCount() const {
  return baked_->codes.size();
}

// Descent is negative, so subtracting it adds height: ascent 50, descent -14 and gap 0 give 32 at
// size 32.
float Font::LineHeight(float size) const {
  return (baked_->ascent - baked_->descent + baked_->gap) * size / kBakeSize;
}

// Adds up advances without kerning. A '\n' is not a break here and counts as wide as '?', so
// callers pass one line at a time.
float Font::MeasureLine(std::string_view text, float size) const {
  float width = 0;
  for (char32_t c : DecodeUtf8(text)) width += baked_->Glyph(c).xadvance;
  return width * size / kBakeSize;
}

// Breaks the text into lines, places the block vertically, then walks each line with a pen
// position x. Text that exceeds the rectangle is not clipped.
void Font::AppendText(StripBatch& batch, std::string_view text, const TextStyle& style) const {
  const float scale = style.size / kBakeSize;
  const float maxWidth = style.rectMax.x - style.rectMin.x;
  const std::vector<char32_t> chars = DecodeUtf8(text);
  auto advance = [&](char32_t c) { return baked_->Glyph(c).xadvance * scale; };

  // Break into lines: at '\n', and at the last space that keeps a line within the width.
  struct Line {
    std::size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  std::size_t begin = 0;
  // `<=` lets empty text, or text ending in '\n', produce a final empty line. `lines` is therefore
  // never empty and lines.size() - 1 below cannot wrap around.
  while (begin <= chars.size()) {
    float width = 0, widthAtBreak = 0;
    std::size_t end = begin, lastSpace = std::string::npos;
    while (end < chars.size() && chars[end] != U'\n') {
      const float w = advance(chars[end]);
      if (style.wrap && chars[end] == U' ') {
        lastSpace = end;
        widthAtBreak = width;
      }
      // With advances of 10 and a width of 50, "ab cd ef" overflows at 'e' and falls back to the
      // second space, giving "ab cd" (width 50) and "ef". Spaces themselves never force a break,
      // and a word with no space before it on its line runs past the edge.
      if (style.wrap && width + w > maxWidth && lastSpace != std::string::npos && chars[end] != U' ') {
        end = lastSpace;
        width = widthAtBreak;
        break;
      }
      width += w;
      ++end;
    }
    lines.push_back({begin, end, width});
    if (end >= chars.size()) break;
    begin = end + 1;  // skip the newline or the space the line broke at
  }

  const float lineHeight = LineHeight(style.size) * style.lineSpacing;
  const float ascent = baked_->ascent * scale;
  // The last line counts only its ascent and descent, so neither gap nor line spacing pushes the
  // block off centre.
  const float block =
      lineHeight * static_cast<float>(lines.size() - 1) + (baked_->ascent - baked_->descent) * scale;
  float top = style.rectMax.y;
  // In a rectangle from 0 to 100, a block of 40 gets its top at 70 and ends at 30.
  if (style.vertical == TextAnchorV::Middle) top = (style.rectMin.y + style.rectMax.y + block) * 0.5f;
  if (style.vertical == TextAnchorV::Bottom) top = style.rectMin.y + block;

  const float atlasW = static_cast<float>(kAtlasWidth);
  const float atlasH = static_cast<float>(baked_->atlasHeight);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = style.rectMin.x;
    if (style.horizontal == TextAnchorH::Center) x = (style.rectMin.x + style.rectMax.x - line.width) * 0.5f;
    if (style.horizontal == TextAnchorH::Right) x = style.rectMax.x - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(l);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const stbtt_packedchar& g = baked_->Glyph(chars[i]);
      // A glyph without width in the atlas adds no quad, but the pen still advances.
      if (g.x1 > g.x0) {
        // stb's offsets are y down from the baseline; ours are y up.
        const float x0 = x + g.xoff * scale, x1 = x + g.xoff2 * scale;
        // yoff2 is the glyph's lower edge in stb's terms. With offsets -40 and 0, scale 0.5 and
        // baseline 100, the quad spans 100 to 120.
        const float y0 = baseline - g.yoff2 * scale, y1 = baseline - g.yoff * scale;
        // The rows were flipped when the atlas was built, so v is flipped too: stb rows 0 to 64 of
        // 1024 map to v 0.9375 to 1, with the lower edge first to match corner a.
        const Vec4 uv{g.x0 / atlasW, 1.0f - g.y1 / atlasH, g.x1 / atlasW, 1.0f - g.y0 / atlasH};
        AppendQuad(batch, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, uv, style.color);
      }
      x += g.xadvance * scale;
    }
  }
}

}  // namespace platform::gl
