#include "platform/render/truetype_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/render/gl/font.h"
#include "support/test_world.h"

using platform::TrueTypeProblem;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kShippedFont =
    std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Fonts/DejaVuSans-Bold.ttf";

std::uint32_t Get16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
  return Get16(b, at) << 16 | Get16(b, at + 2);
}
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v & 0xFFFF);
}

// The directory record of a table (tag, checksum, offset, length).
std::size_t Record(const Bytes& b, const char* tag) {
  for (std::size_t i = 0; i < Get16(b, 4); ++i) {
    const std::size_t r = 12 + i * 16;
    if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(r))) return r;
  }
  ADD_FAILURE() << "no table " << tag;
  return 0;
}
std::size_t TableAt(const Bytes& b, const char* tag) {
  return Get32(b, Record(b, tag) + 8);
}

// Where glyph g's bytes start, from 'loca' (either format).
std::size_t GlyphAt(const Bytes& b, std::uint32_t g) {
  const bool shortLoca = Get16(b, TableAt(b, "head") + 50) == 0;
  const std::size_t loca = TableAt(b, "loca");
  const std::size_t offset = shortLoca ? Get16(b, loca + g * 2) * 2 : Get32(b, loca + g * 4);
  return TableAt(b, "glyf") + offset;
}
std::uint32_t GlyphCount(const Bytes& b) {
  return Get16(b, TableAt(b, "maxp") + 4);
}
// The first glyph whose contour count satisfies `want`.
std::optional<std::uint32_t> FirstGlyph(const Bytes& b, const std::function<bool(int)>& want) {
  for (std::uint32_t g = 0; g + 1 < GlyphCount(b); ++g)
    if (GlyphAt(b, g) != GlyphAt(b, g + 1) && want(static_cast<std::int16_t>(Get16(b, GlyphAt(b, g)))))
      return g;
  return std::nullopt;
}
// The subtables the baker may pick: a Unicode one (any platform 0 encoding, or Windows BMP or
// full); of several, the last.
bool Unicode(const Bytes& b, std::size_t record) {
  return Get16(b, record) == 0 ||
         (Get16(b, record) == 3 && (Get16(b, record + 2) == 1 || Get16(b, record + 2) == 10));
}
// Turns the Unicode subtables of other formats into ones of an ignored platform, so that the baker
// picks one of `format`, and returns where it starts.
std::size_t PickSubtable(Bytes& b, std::uint32_t format) {
  const std::size_t cmap = TableAt(b, "cmap");
  std::size_t picked = 0;
  for (std::size_t i = 0; i < Get16(b, cmap + 2); ++i) {
    const std::size_t r = cmap + 4 + i * 8;
    if (!Unicode(b, r)) continue;
    if (Get16(b, cmap + Get32(b, r + 4)) == format)
      picked = cmap + Get32(b, r + 4);
    else
      Put16(b, r, 2);  // the ISO platform, which the baker does not read
  }
  EXPECT_NE(picked, 0u) << "no Unicode subtable of format " << format;
  return picked;
}

}  // namespace

// Every font this machine's DejaVu package installs is read, as is the shipped one: the check
// refuses damage, not the shapes real fonts have (compound glyphs, several cmap subtables).
TEST(TrueTypeCheck, RealFontsPass) {
  const std::filesystem::path seeds = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "fuzz/corpus/font";
  std::vector<std::filesystem::path> fonts = {kShippedFont, seeds / "tiny4.ttf", seeds / "tiny12.ttf"};
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/fonts/truetype/dejavu", ec))
    if (e.path().extension() == ".ttf") fonts.push_back(e.path());
  for (const auto& font : fonts) EXPECT_EQ(TrueTypeProblem(ReadFile(font)), "") << font;
}

TEST(TrueTypeCheck, DamageThatWouldSendTheBakerOutsideTheFileIsNamed) {
  const Bytes shipped = ReadFile(kShippedFont);
  ASSERT_GT(shipped.size(), 1000u);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* problem;  // a part of the answer
  };
  const Case cases[] = {
      {"cut to 30%", [](Bytes& b) { b.resize(b.size() * 3 / 10); }, "runs past the end of the file"},
      {"cut inside the directory", [](Bytes& b) { b.resize(40); }, "table directory runs past the end"},
      {"no font at all",
       [](Bytes& b) {
         b.assign({'<', 'h', 't', 'm', 'l', '>', 0, 0, 0, 0, 0, 0});
       },
       "not a TrueType font"},
      {"a table's length past the end",
       [](Bytes& b) { Put32(b, Record(b, "hmtx") + 12, static_cast<std::uint32_t>(b.size())); },
       "'hmtx' table runs past the end"},
      {"CFF outlines instead of glyf", [](Bytes& b) { b[Record(b, "glyf") + 3] = 'X'; },
       "only TrueType outlines"},
      {"an unknown loca format", [](Bytes& b) { Put16(b, TableAt(b, "head") + 50, 2); }, "'loca' format"},
      {"more glyphs than loca lists", [](Bytes& b) { Put16(b, TableAt(b, "maxp") + 4, 0xFFFF); },
       "is shorter than its glyphs need"},
      {"no horizontal metrics", [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 34, 0); },
       "no horizontal metrics"},
      {"ascent equal to descent",
       [](Bytes& b) { Put16(b, TableAt(b, "hhea") + 4, Get16(b, TableAt(b, "hhea") + 6)); },
       "ascent is not above the descent"},
      {"a glyph past the end of glyf",
       [](Bytes& b) {
         const bool shortLoca = Get16(b, TableAt(b, "head") + 50) == 0;
         const std::size_t last = TableAt(b, "loca") + GlyphCount(b) * (shortLoca ? 2 : 4);
         shortLoca ? Put16(b, last, 0xFFFF) : Put32(b, last, 0x7FFFFFFF);
       },
       "lies outside the 'glyf' table"},
      {"a compound glyph made of itself",
       [](Bytes& b) {
         const auto g = FirstGlyph(b, [](int contours) { return contours < 0; });
         ASSERT_TRUE(g);
         Put16(b, GlyphAt(b, *g) + 12, *g);
       },
       "contains itself"},
      {"a component placed by matching points",
       [](Bytes& b) {
         const auto g = FirstGlyph(b, [](int contours) { return contours < 0; });
         ASSERT_TRUE(g);
         const std::size_t flags = GlyphAt(b, *g) + 10;
         Put16(b, flags, Get16(b, flags) & ~2u);
       },
       "matching points"},
      {"contour ends that fall",
       [](Bytes& b) {
         const auto g = FirstGlyph(b, [](int contours) { return contours >= 2; });
         ASSERT_TRUE(g);
         Put16(b, GlyphAt(b, *g) + 10, 0xFFFF);
       },
       "contour ends do not rise"},
      {"a contour of one point off the curve",
       [](Bytes& b) {
         const auto g = FirstGlyph(b, [](int contours) { return contours >= 2; });
         ASSERT_TRUE(g);
         const std::size_t at = GlyphAt(b, *g), contours = Get16(b, at);
         Put16(b, at + 10, 0);  // the first contour ends at its first point
         const std::size_t flags = at + 10 + contours * 2 + 2 + Get16(b, at + 10 + contours * 2);
         b[flags] &= 0xFE;  // which lies off the curve
       },
       "one point off the curve"},
      {"a glyph's points past its end",
       [](Bytes& b) {
         const auto g = FirstGlyph(b, [](int contours) { return contours == 1; });
         ASSERT_TRUE(g);
         Put16(b, GlyphAt(b, *g) + 10, 0xFFF0);  // as many points as the glyph has no room for
       },
       "run past the glyph"},
      {"cmap search fields that disagree",
       [](Bytes& b) {
         const std::size_t map = PickSubtable(b, 4);
         Put16(b, map + 8, Get16(b, map + 8) * 2);
       },
       "search fields that disagree"},
      {"cmap groups mapping past the last glyph",
       [](Bytes& b) {
         const std::size_t map = PickSubtable(b, 12);
         Put32(b, map + 16 + 8, GlyphCount(b));  // the first group's first glyph
       },
       "maps a letter to glyph"},
      {"cmap segments mapping past the last glyph",
       [](Bytes& b) {
         // The first segment that maps by adding its delta now adds the glyph count more.
         const std::size_t map = PickSubtable(b, 4);
         const std::uint32_t segments = Get16(b, map + 6) / 2;
         for (std::uint32_t i = 0; i < segments; ++i) {
           const std::size_t delta = map + 16 + segments * 4 + i * 2, range = delta + segments * 2;
           if (Get16(b, range) != 0) continue;
           Put16(b, delta, (Get16(b, delta) + GlyphCount(b)) & 0xFFFF);
           return;
         }
         FAIL() << "no segment maps by delta";
       },
       "maps a letter to glyph"},
  };
  ASSERT_EQ(TrueTypeProblem(shipped), "");
  {
    Bytes segments = shipped;
    PickSubtable(segments, 4);
    ASSERT_EQ(TrueTypeProblem(segments), "") << "the font read through its format 4 subtable";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = shipped;
    c.damage(damaged);
    EXPECT_NE(TrueTypeProblem(damaged).find(c.problem), std::string::npos) << TrueTypeProblem(damaged);
  }
}

// A glyph whose box is wider than the atlas would be drawn past the atlas's rows: the baker leaves
// it out (it shows as '?') and names it, and keeps the rest of the font. In the tiny seed font 'C'
// is glyph 3.
TEST(TrueTypeCheck, TheBakerLeavesOutAGlyphWiderThanItsAtlas) {
  testing_support::TestWorld world;
  Bytes font = ReadFile(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "fuzz/corpus/font/tiny4.ttf");
  ASSERT_FALSE(font.empty());
  Put16(font, GlyphAt(font, 3) + 6, 32767);  // its xMax
  ASSERT_EQ(TrueTypeProblem(font), "");
  const auto baked = platform::gl::Font::FromBytes(font, "Fonts/Wide.ttf");
  ASSERT_TRUE(baked);
  EXPECT_FALSE(baked->Covers(U'C'));
  EXPECT_TRUE(baked->Covers(U'B'));
  EXPECT_TRUE(world.Logged("Fonts/Wide.ttf: glyphs too large to bake: U+0043"));
}
