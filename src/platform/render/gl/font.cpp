#include "platform/render/gl/font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace platform::gl {
namespace {
// Glyphs are baked at this pixel height and scaled to every size; 2x horizontal oversampling keeps
// scaled edges smooth (and all of the glyphs fit the atlas).
constexpr float kBakeSize = 64.0f;
constexpr int kAtlasSize = 1024;
struct Range {
  char32_t first;
  int count;
};
// Printable ASCII and Latin-1 (accented letters of the game's languages).
constexpr Range kRanges[] = {{32, 95}, {160, 96}};
constexpr char32_t kReplacement = U'?';
}  // namespace

struct Font::Baked {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  std::vector<stbtt_packedchar> chars[std::size(kRanges)];
  float ascent = 0, descent = 0, gap = 0;  // at kBakeSize

  const stbtt_packedchar* Find(char32_t c) const {
    for (std::size_t r = 0; r < std::size(kRanges); ++r)
      if (c >= kRanges[r].first && c < kRanges[r].first + static_cast<char32_t>(kRanges[r].count))
        return &chars[r][c - kRanges[r].first];
    return nullptr;
  }
  const stbtt_packedchar& Glyph(char32_t c) const {
    if (const stbtt_packedchar* g = Find(c)) return *g;
    return *Find(kReplacement);
  }
};

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  auto continuation = [&](std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    int have = 0;
    while (extra > 0 && have < extra && continuation(i + 1 + static_cast<std::size_t>(have))) ++have;
    if (extra < 0 || have < extra) {
      // A stray byte, or a sequence cut short: one replacement for the lead and what followed it.
      out.push_back(0xFFFD);
      i += 1 + static_cast<std::size_t>(have);
      continue;
    }
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogLine("Font ", path, ": cannot be read");
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(std::move(bytes), path);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, std::string_view fileForLog) {
  auto baked = std::make_unique<Baked>();
  baked->bytes = std::move(bytes);
  const unsigned char* data = baked->bytes.data();
  if (baked->bytes.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0 ||
      !stbtt_InitFont(&baked->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    LogLine("Font ", fileForLog, ": not a TrueType font");
    return nullptr;
  }
  std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    LogLine("Font ", fileForLog, ": cannot bake the glyph atlas");
    return nullptr;
  }
  stbtt_PackSetOversampling(&pack, 2, 1);
  bool packed = true;
  for (std::size_t r = 0; r < std::size(kRanges); ++r) {
    baked->chars[r].resize(static_cast<std::size_t>(kRanges[r].count));
    packed = stbtt_PackFontRange(&pack, data, 0, kBakeSize, static_cast<int>(kRanges[r].first),
                                 kRanges[r].count, baked->chars[r].data()) != 0 &&
             packed;
  }
  stbtt_PackEnd(&pack);
  if (!packed) LogLine("Font ", fileForLog, ": some glyphs did not fit the atlas");

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&baked->info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&baked->info, kBakeSize);
  baked->ascent = static_cast<float>(ascent) * scale;
  baked->descent = static_cast<float>(descent) * scale;
  baked->gap = static_cast<float>(gap) * scale;

  // The atlas rows run from the bottom up (texture convention), stb writes from the top down.
  std::vector<std::uint8_t> rgba(coverage.size() * 4);
  for (int y = 0; y < kAtlasSize; ++y)
    for (int x = 0; x < kAtlasSize; ++x) {
      const std::size_t src = static_cast<std::size_t>(y) * kAtlasSize + static_cast<std::size_t>(x);
      const std::size_t dst =
          (static_cast<std::size_t>(kAtlasSize - 1 - y) * kAtlasSize + static_cast<std::size_t>(x)) * 4;
      rgba[dst] = rgba[dst + 1] = rgba[dst + 2] = 255;
      rgba[dst + 3] = coverage[src];
    }
  auto atlas = std::make_shared<Texture>();
  atlas->SetPixels(kAtlasSize, kAtlasSize, std::move(rgba));
  atlas->wrapMode = WrapMode::Clamp;
  atlas->filterMode = FilterMode::Bilinear;
  atlas->name = "FontAtlas";

  std::shared_ptr<Font> font(new Font());
  font->baked_ = std::move(baked);
  font->atlas_ = std::move(atlas);
  return font;
}

float Font::LineHeight(float size) const {
  return (baked_->ascent - baked_->descent + baked_->gap) * size / kBakeSize;
}

float Font::MeasureLine(std::string_view text, float size) const {
  float width = 0;
  for (char32_t c : DecodeUtf8(text)) width += baked_->Glyph(c).xadvance;
  return width * size / kBakeSize;
}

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
  while (begin <= chars.size()) {
    float width = 0, widthAtBreak = 0;
    std::size_t end = begin, lastSpace = std::string::npos;
    while (end < chars.size() && chars[end] != U'\n') {
      const float w = advance(chars[end]);
      if (style.wrap && chars[end] == U' ') {
        lastSpace = end;
        widthAtBreak = width;
      }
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
  const float block =
      lineHeight * static_cast<float>(lines.size() - 1) + (baked_->ascent - baked_->descent) * scale;
  float top = style.rectMax.y;
  if (style.vertical == TextAnchorV::Middle) top = (style.rectMin.y + style.rectMax.y + block) * 0.5f;
  if (style.vertical == TextAnchorV::Bottom) top = style.rectMin.y + block;

  const float atlas = static_cast<float>(kAtlasSize);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = style.rectMin.x;
    if (style.horizontal == TextAnchorH::Center) x = (style.rectMin.x + style.rectMax.x - line.width) * 0.5f;
    if (style.horizontal == TextAnchorH::Right) x = style.rectMax.x - line.width;
    const float baseline = top - ascent - lineHeight * static_cast<float>(l);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const stbtt_packedchar& g = baked_->Glyph(chars[i]);
      if (g.x1 > g.x0) {
        // stb's offsets are y down from the baseline; ours are y up.
        const float x0 = x + g.xoff * scale, x1 = x + g.xoff2 * scale;
        const float y0 = baseline - g.yoff2 * scale, y1 = baseline - g.yoff * scale;
        const Vec4 uv{g.x0 / atlas, 1.0f - g.y1 / atlas, g.x1 / atlas, 1.0f - g.y0 / atlas};
        AppendQuad(batch, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, uv, style.color);
      }
      x += g.xadvance * scale;
    }
  }
}

}  // namespace platform::gl
