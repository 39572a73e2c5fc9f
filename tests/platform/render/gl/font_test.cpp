/*
 * Checks how font files are loaded and baked, how text is measured and laid out, and which letters
 * are gathered from a content folder for baking. Fonts reach the tests by path, from bytes in
 * memory that can be damaged first, or through the render system, which follows its settings and
 * the content root. Layout is judged from the vertices appended to a batch, with nothing drawn.
 * Complaints are judged by the lines in a test world's log, so the world has to exist before the
 * font is loaded. The content root outlives a single test, so tests that point it at a temporary
 * folder set it back.
 */
#include "platform/render/gl/font.h"
#include "platform/render/gl/render_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/content/resources.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace platform::gl;
using testing_support::TestWorld;

namespace {
// Starts inside out, so that the first vertex replaces both corners. A batch without vertices
// keeps lo above hi and has no quads.
struct Box {
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  int quads = 0;
};
Box Bounds(const StripBatch& b) {
  Box box;
  for (const StripVertex& v : b.vertices) {
    box.lo = glm::min(box.lo, Vec2(v.position));
    box.hi = glm::max(box.hi, Vec2(v.position));
  }
  // A quad is two triangles of three vertices each with none shared, so the five letters of
  // "Hello" give 30 vertices and 5 quads.
  box.quads = static_cast<int>(b.vertices.size() / 6);
  return box;
}
const std::filesystem::path kContent = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content";
std::string ShippedFontFile() {
  return (kContent / "Resources" / (std::string(Font::kContentFont) + ".ttf")).string();
}
// Loads on the first call and hands the same font to later callers. A failed load is kept as null
// too, which is why callers assert the result before using it.
std::shared_ptr<Font> DefaultFont() {
  static std::shared_ptr<Font> font = Font::Load(ShippedFontFile());
  return font;
}
// A file that cannot be opened gives an empty vector, not an error; the damage test guards against
// that with its size check.
std::vector<unsigned char> ShippedFontBytes() {
  std::ifstream in(ShippedFontFile(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(Font, DefaultFontBakesEveryGlyphItNeedsWithoutComplaint) {
  TestWorld world;
  // Loaded afresh, not taken from DefaultFont, whose single load may have happened before this
  // world began to collect log lines.
  auto font = Font::Load(ShippedFontFile());
  ASSERT_TRUE(font) << "the font ships with the content";
  // The message after << is evaluated only when the expectation fails, so front() is never called
  // on an empty log.
  EXPECT_TRUE(world.log().empty()) << world.log().front();
  EXPECT_FLOAT_EQ(font->MeasureLine("", 40), 0.0f);
  EXPECT_NEAR(font->MeasureLine("Strandsaur", 80), 2 * font->MeasureLine("Strandsaur", 40), 1e-3f);
  // Latin-1 letters have their own glyphs; a sign outside the baked ranges shows as '?'.
  EXPECT_GT(font->MeasureLine("\xC3\xA9", 40), 0.0f);
  // These bytes are the euro sign, U+20AC. No extra code points were passed to Load, so it must
  // measure exactly as wide as the '?' that stands in for it.
  EXPECT_FLOAT_EQ(font->MeasureLine("\xE2\x82\xAC", 40), font->MeasureLine("?", 40));
}

TEST(Font, AlignmentPlacesTheTextInsideItsRectangle) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  struct Case {
    TextAnchorH h;
    TextAnchorV v;
  };
  // Three pairs are enough to use each horizontal and each vertical anchor once.
  for (const Case c :
       {Case{TextAnchorH::Left, TextAnchorV::Top}, Case{TextAnchorH::Center, TextAnchorV::Middle},
        Case{TextAnchorH::Right, TextAnchorV::Bottom}}) {
    TextStyle style;
    style.rectMin = {100, 100};
    style.rectMax = {500, 300};
    style.size = 40;
    style.horizontal = c.h;
    style.vertical = c.v;
    StripBatch batch;
    font->AppendText(batch, "Hello", style);
    const Box box = Bounds(batch);
    ASSERT_EQ(box.quads, 5);
    // The quads may stick out of the rectangle by one unit on each side.
    EXPECT_GE(box.lo.x, 99.0f);
    EXPECT_LE(box.hi.x, 501.0f);
    EXPECT_GE(box.lo.y, 99.0f);
    EXPECT_LE(box.hi.y, 301.0f);
    const float centreX = (box.lo.x + box.hi.x) * 0.5f, centreY = (box.lo.y + box.hi.y) * 0.5f;
    if (c.h == TextAnchorH::Left) {
      EXPECT_LT(box.lo.x, 110.0f);
    }
    if (c.h == TextAnchorH::Center) {
      EXPECT_NEAR(centreX, 300.0f, 6.0f);
    }
    if (c.h == TextAnchorH::Right) {
      EXPECT_GT(box.hi.x, 490.0f);
    }
    // Y grows upwards here: text at the top ends near rectMax.y, 300, and text at the bottom
    // starts near rectMin.y, 100.
    if (c.v == TextAnchorV::Top) {
      EXPECT_GT(box.hi.y, 285.0f);
    }
    if (c.v == TextAnchorV::Middle) {
      EXPECT_NEAR(centreY, 200.0f, 8.0f);
    }
    if (c.v == TextAnchorV::Bottom) {
      EXPECT_LT(box.lo.y, 115.0f);
    }
  }
}

TEST(Font, LongTextWrapsAtSpacesAndNewlinesAlwaysBreak) {
  auto font = DefaultFont();
  ASSERT_TRUE(font);
  TextStyle style;
  style.size = 40;
  style.rectMin = {0, 0};
  // One and a half words wide: the first word fits and the second does not, so the only place to
  // wrap is the space between them.
  style.rectMax = {font->MeasureLine("RAPTOR", 40) * 1.5f, 400};
  StripBatch wrapped, single, broken;
  font->AppendText(wrapped, "RAPTOR RAPTOR", style);
  // Stays off for both of the following calls: the space must no longer break the line, while the
  // newline in the third text still must.
  style.wrap = false;
  font->AppendText(single, "RAPTOR RAPTOR", style);
  font->AppendText(broken, "RAPTOR\nRAPTOR", style);
  const float line = font->LineHeight(40);
  EXPECT_NEAR(Bounds(wrapped).hi.y - Bounds(wrapped).lo.y, Bounds(broken).hi.y - Bounds(broken).lo.y, 1.0f);
  EXPECT_GT(Bounds(wrapped).hi.y - Bounds(wrapped).lo.y, line * 0.9f) << "two lines";
  EXPECT_LT(Bounds(single).hi.y - Bounds(single).lo.y, line) << "one line";
  EXPECT_GT(Bounds(single).hi.x, style.rectMax.x) << "without wrapping the line runs on";
  EXPECT_EQ(Bounds(wrapped).quads, 12) << "the space at the break draws nothing";
}

TEST(Font, MissingOrBrokenFontFileIsOneLogLineNamingIt) {
  TestWorld world;
  testing_support::TempDir dir;
  EXPECT_EQ(Font::Load(dir / "none.ttf"), nullptr);
  testing_support::WriteText(dir / "fake.ttf", "this is no font at all");
  EXPECT_EQ(Font::Load(dir / "fake.ttf"), nullptr);
  // Exactly one line per failed load, in the order of the loads.
  ASSERT_EQ(world.log().size(), 2u);
  EXPECT_NE(world.log()[0].find(dir / "none.ttf"), std::string::npos);
  EXPECT_NE(world.log()[1].find(dir / "fake.ttf"), std::string::npos);
}

// stb_truetype reads wherever a font's tables point: a damaged face is refused before it is
// baked, in one line naming the file, instead of reading past the bytes.
TEST(Font, DamagedFontIsRefusedBeforeBakingInOneLineNamingIt) {
  const std::vector<unsigned char> shipped = ShippedFontBytes();
  ASSERT_GT(shipped.size(), 1000u);
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* logged;
  };
  const Case cases[] = {
      {"cut to 30%", [](std::vector<unsigned char>& b) { b.resize(b.size() * 3 / 10); }, "runs past the end"},
      // An ascent one unit above the descent scales every glyph wider than the atlas.
      {"an ascent of one unit",
       [](std::vector<unsigned char>& b) {
         // Walks the font's table directory: a 12-byte header, then 16-byte records that hold a
         // tag at 0 and a big-endian file offset at 8. Byte 5 is the low byte of the table count,
         // enough for fewer than 256 tables. With 2 tables the loop visits r = 12 and 28 and stops
         // at 44.
         for (std::size_t r = 12; r + 16 <= 12 + 16 * std::size_t{b[5]}; r += 16) {
           if (std::string(b.begin() + static_cast<std::ptrdiff_t>(r),
                           b.begin() + static_cast<std::ptrdiff_t>(r) + 4) != "hhea")
             continue;
           const std::size_t hhea = std::size_t{b[r + 8]} << 24 | std::size_t{b[r + 9]} << 16 |
                                    std::size_t{b[r + 10]} << 8 | b[r + 11];
           // In the hhea table the ascent is the big-endian 16-bit value at 4 and the descent the
           // one at 6. The high byte is copied and the low byte raised by one, so a descent of
           // 0xFE1D (-483) would give an ascent of 0xFE1E (-482). There is no carry, so the low
           // byte must be below 0xFF.
           b[hhea + 4] = b[hhea + 6];
           b[hhea + 5] = static_cast<unsigned char>(b[hhea + 7] + 1);
         }
       },
       "too large to bake"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    // A fresh copy for each case, so that one kind of damage does not carry over into the next.
    std::vector<unsigned char> bytes = shipped;
    c.damage(bytes);
    EXPECT_EQ(Font::FromBytes(bytes, "Fonts/Damaged.ttf"), nullptr);
    ASSERT_EQ(world.log().size(), 1u);
    EXPECT_NE(world.log()[0].find("Fonts/Damaged.ttf"), std::string::npos) << world.log()[0];
    EXPECT_NE(world.log()[0].find(c.logged), std::string::npos) << world.log()[0];
  }
}

TEST(Font, Utf8DecodingReplacesMalformedBytes) {
  // A stray byte, a lead byte without its continuation, and a sequence cut short by the end.
  const std::u32string expected = {U'a', 0xE9, 0x20AC, 0xFFFD, U'b', 0xFFFD, U'A', 0xFFFD};
  // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" would be
  // read as one escape. Of the malformed bytes, 0xFF gives one replacement, 0xC3 gives one and
  // leaves the 'A' after it intact, and the unfinished pair 0xE2 0x82 gives a single one for both
  // bytes.
  const std::vector<char32_t> decoded = DecodeUtf8(
      "a\xC3\xA9\xE2\x82\xAC\xFF"
      "b\xC3"
      "A\xE2\x82");
  EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), expected);
}

TEST(Font, TextsNameFontsFromTheFontFolderAndFallBackToTheDefaultOnce) {
  TestWorld world;
  const char* regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(Font::kDefaultPath) || !std::filesystem::exists(regular))
    GTEST_SKIP() << "the DejaVu fonts are not installed";
  testing_support::TempDir dir;
  std::filesystem::copy_file(regular, dir / "Plain.ttf");
  RenderSystem& system = world.scene().System<RenderSystem>();
  // Set before the first lookup, so that "Plain" is found as Plain.ttf in this folder.
  system.settings.fontDirectory = dir.path();
  const Font* fallback = system.FontNamed("");
  const Font* plain = system.FontNamed("Plain");
  ASSERT_NE(fallback, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain, fallback);
  EXPECT_LT(plain->MeasureLine("Wide", 40), fallback->MeasureLine("Wide", 40))
      << "regular is narrower than bold";
  EXPECT_EQ(system.FontNamed("Missing"), fallback);
  // Asked a second time on purpose: the miss must be remembered, or the log would gain another
  // line.
  EXPECT_EQ(system.FontNamed("Missing"), fallback);
  ASSERT_EQ(world.log().size(), 1u) << "one line for the missing font, not one a frame";
  EXPECT_NE(world.log()[0].find("Missing"), std::string::npos);
}

TEST(Font, ExtraCodePointsGetGlyphsOfTheirOwnAndLettersTheFaceLacksAreNamedOnce) {
  TestWorld world;
  // Cyrillic Zhe and the euro sign are in the face; a CJK ideograph is not.
  const std::vector<char32_t> extra = {0x416, 0x20AC, 0x4E2D};
  auto font = Font::FromBytes(ShippedFontBytes(), "Shipped.ttf", extra);
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->Covers(0x416));
  EXPECT_TRUE(font->Covers(0x20AC));
  EXPECT_FALSE(font->Covers(0x4E2D));
  EXPECT_FALSE(font->Covers(0x429)) << "Shcha was not asked for";
  // Two of the three extras add a glyph; the ideograph the face lacks takes no place in the count.
  // This also requires that neither Zhe nor the euro sign is among the base code points.
  EXPECT_EQ(font->glyphCount(), Font::BaseCodePoints().size() + 2);
  EXPECT_NE(font->MeasureLine("\xD0\x96", 40), font->MeasureLine("?", 40)) << "Zhe draws as itself";
  EXPECT_FLOAT_EQ(font->MeasureLine("\xD0\xA9", 40), font->MeasureLine("?", 40)) << "Shcha falls back";
  ASSERT_EQ(world.log().size(), 1u);
  EXPECT_NE(world.log()[0].find("Shipped.ttf"), std::string::npos);
  EXPECT_NE(world.log()[0].find("U+4E2D"), std::string::npos) << world.log()[0];
  EXPECT_EQ(world.log()[0].find("U+0416"), std::string::npos) << world.log()[0];
}

TEST(Font, TheAtlasGrowsUntilEveryAskedGlyphFits) {
  TestWorld world;
  auto base = Font::FromBytes(ShippedFontBytes(), "Shipped.ttf");
  // Latin Extended, Greek and Cyrillic: several times what the base letters fill.
  std::vector<char32_t> extra;
  // The three ranges ask for 336, 57 and 96 code points, 489 in all.
  for (char32_t c = 0x100; c < 0x250; ++c) extra.push_back(c);
  for (char32_t c = 0x391; c < 0x3CA; ++c) extra.push_back(c);
  for (char32_t c = 0x400; c < 0x460; ++c) extra.push_back(c);
  auto wide = Font::FromBytes(ShippedFontBytes(), "Shipped.ttf", extra);
  ASSERT_TRUE(base && wide);
  EXPECT_EQ(base->atlas()->height(), 1024);
  EXPECT_GT(wide->atlas()->height(), base->atlas()->height());
  EXPECT_EQ(wide->atlas()->width(), base->atlas()->width());
  // Samples from each range, including the very first and the very last code point asked for.
  for (char32_t c : {char32_t{0x100}, char32_t{0x3A9}, char32_t{0x44F}, char32_t{0x45F}})
    EXPECT_TRUE(wide->Covers(c)) << static_cast<unsigned>(c);
  // Only this complaint is ruled out, not every line: the ranges include code points a face may
  // lack, such as the unassigned U+03A2, and those may be logged.
  for (const std::string& line : world.log()) EXPECT_EQ(line.find("did not fit"), std::string::npos) << line;
}

TEST(Font, ContentCodePointsAreTheLettersOfEveryJsonStringUnderScenesAndResources) {
  testing_support::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "scenes");
  std::filesystem::create_directories(root / "Resources" / "Deep");
  std::filesystem::create_directories(root / "Other");
  // Nested strings, an escaped letter, a repeat; a broken file and a non-JSON file are skipped,
  // and so is a folder the game does not read.
  testing_support::WriteText(
      root / "scenes" / "Main.json",
      R"([{"name": "\u00c9t\u00e9", "components": [{"text": "\u0416\u0416 \u20ac"}]}])");
  // Zhe appears here as plain UTF-8 and in Main.json as an escape; both must end up as the same
  // single entry.
  testing_support::WriteText(root / "Resources" / "Deep" / "Names.json",
                             "{\"k\": [\"Ж\", 3, {\"x\": \"Ñ\"}]}");
  testing_support::WriteText(root / "Resources" / "Broken.json", "{\"k\": \"Ы\"");
  testing_support::WriteText(root / "Resources" / "Notes.txt", "Щ");
  testing_support::WriteText(root / "Other" / "Stray.json", "[\"Ю\"]");
  const std::vector<char32_t> got = ContentCodePoints(root);
  // The result is sorted, without repeats and without ASCII, so the 't' is missing from it. Each
  // skipped file holds a letter used nowhere else, so reading one by mistake would show up here.
  EXPECT_EQ(std::u32string(got.begin(), got.end()), (std::u32string{0xC9, 0xD1, 0xE9, 0x416, 0x20AC}));
}

TEST(Font, ContentCodePointsReadOnlyTheNamedFilesAndFolders) {
  testing_support::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "Resources" / "Roster" / "Deep");
  std::filesystem::create_directories(root / "Resources" / "Maps");
  testing_support::WriteText(root / "Resources" / "Tables.json", R"({"ru": "\u0416", "de": "\\u00fc"})");
  testing_support::WriteText(root / "Resources" / "Roster" / "Deep" / "One.json", "{\"name\": \"Ñ\"}");
  testing_support::WriteText(root / "Resources" / "Roster" / "Notes.txt", "Щ");
  testing_support::WriteText(root / "Resources" / "Maps" / "Course.json", "{\"name\": \"Ю\"}");
  struct Case {
    const char* what;
    std::vector<std::string> sources;
    std::u32string letters;
  };
  const Case cases[] = {
      // An escaped backslash before a 'u' is two letters of text, no escape.
      {"a file", {"Resources/Tables.json"}, {0x416}},
      {"a folder with its subfolders, JSON files only", {"Resources/Roster"}, {0xD1}},
      {"both, and one that is not there",
       {"Resources/Roster", "Resources/None.json", "Resources/Tables.json"},
       {0xD1, 0x416}},
      {"the whole of the resources", {"Resources"}, {0xD1, 0x416, 0x42E}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty list of sources means no letters at all, unlike the call without a list, which
    // reads both scenes and Resources.
    const std::vector<char32_t> got = ContentCodePoints(root, c.sources);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.letters);
  }
}

TEST(Font, TheRenderSystemBakesTheLettersOfItsTextSourcesOnly) {
  TestWorld world;
  testing_support::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "Resources" / "Fonts");
  // The font is copied under the name the content font has, so the system finds it in the
  // temporary root and only the choice of letters is under test.
  std::filesystem::copy_file(ShippedFontFile(),
                             root / "Resources" / (std::string(Font::kContentFont) + ".ttf"));
  testing_support::WriteText(root / "Resources" / "Shown.json", "[\"Я\"]");
  testing_support::WriteText(root / "Resources" / "Hidden.json", "[\"Ж\"]");
  // The root and the text sources must both be in place before the first FontNamed call, which
  // loads the font and bakes its letters.
  Resources::SetContentRoot(root);
  RenderSystem& system = world.scene().System<RenderSystem>();
  system.settings.textSources = {"Resources/Shown.json"};
  const Font* font = system.FontNamed("");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->Covers(0x42F));
  EXPECT_FALSE(font->Covers(0x416)) << "a file outside the sources is not read";
  Resources::SetContentRoot(kContent);
}

TEST(Font, TheRenderSystemDrawsWithTheContentsFontAndItsLetters) {
  TestWorld world;
  Resources::SetContentRoot(kContent);
  RenderSystem& system = world.scene().System<RenderSystem>();
  const Font* font = system.FontNamed("");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(world.log().empty()) << world.log().front();
  // Every letter of the shipped texts has its glyph: the Cyrillic of the language tables among them.
  const std::vector<char32_t> letters = ContentCodePoints(kContent);
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(letters.empty());
  for (char32_t c : letters) EXPECT_TRUE(font->Covers(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  EXPECT_TRUE(font->Covers(0x418)) << "the Russian table's capital I";
}

TEST(Font, WithoutTheContentsFontTheRenderSystemSaysSoAndFallsBackOnce) {
  TestWorld world;
  testing_support::TempDir dir;
  std::filesystem::create_directories(std::filesystem::path(dir.path()) / "Resources");
  Resources::SetContentRoot(dir.path());
  RenderSystem& system = world.scene().System<RenderSystem>();
  const Font* font = system.FontNamed("");
  EXPECT_EQ(system.FontNamed(""), font);
  // Put back before the assertion below, which leaves the test at once when it fails and would
  // otherwise leave the root on the temporary folder.
  Resources::SetContentRoot(kContent);
  ASSERT_EQ(world.log().size(), 1u);
  EXPECT_NE(world.log()[0].find("Fonts/DejaVuSans-Bold.ttf"), std::string::npos) << world.log()[0];
  // Whether a fallback exists depends on the machine; without the system's copy only the log line
  // and the repeated result are checked.
  if (std::filesystem::exists(Font::kDefaultPath)) {
    EXPECT_NE(font, nullptr) << "the system's copy";
  }
}
