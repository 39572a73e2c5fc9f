#include "platform/render/gl/font.h"
#include "platform/render/gl/render_system.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace platform::gl;
using testing_support::TestWorld;

namespace {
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
  box.quads = static_cast<int>(b.vertices.size() / 6);
  return box;
}
std::shared_ptr<Font> DefaultFont() {
  static std::shared_ptr<Font> font = Font::Load(Font::kDefaultPath);
  return font;
}
}  // namespace

TEST(Font, DefaultFontBakesEveryGlyphItNeedsWithoutComplaint) {
  TestWorld world;
  auto font = Font::Load(Font::kDefaultPath);
  if (!font) GTEST_SKIP() << "the default font is not installed at " << Font::kDefaultPath;
  EXPECT_TRUE(world.log().empty()) << world.log().front();
  EXPECT_FLOAT_EQ(font->MeasureLine("", 40), 0.0f);
  EXPECT_NEAR(font->MeasureLine("Strandsaur", 80), 2 * font->MeasureLine("Strandsaur", 40), 1e-3f);
  // Latin-1 letters have their own glyphs; a sign outside the baked ranges shows as '?'.
  EXPECT_GT(font->MeasureLine("\xC3\xA9", 40), 0.0f);
  EXPECT_FLOAT_EQ(font->MeasureLine("\xE2\x82\xAC", 40), font->MeasureLine("?", 40));
}

TEST(Font, AlignmentPlacesTheTextInsideItsRectangle) {
  auto font = DefaultFont();
  if (!font) GTEST_SKIP() << "the default font is not installed";
  struct Case {
    TextAnchorH h;
    TextAnchorV v;
  };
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
  if (!font) GTEST_SKIP() << "the default font is not installed";
  TextStyle style;
  style.size = 40;
  style.rectMin = {0, 0};
  style.rectMax = {font->MeasureLine("RAPTOR", 40) * 1.5f, 400};
  StripBatch wrapped, single, broken;
  font->AppendText(wrapped, "RAPTOR RAPTOR", style);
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
  ASSERT_EQ(world.log().size(), 2u);
  EXPECT_NE(world.log()[0].find(dir / "none.ttf"), std::string::npos);
  EXPECT_NE(world.log()[1].find(dir / "fake.ttf"), std::string::npos);
}

TEST(Font, Utf8DecodingReplacesMalformedBytes) {
  // A stray byte, a lead byte without its continuation, and a sequence cut short by the end.
  const std::u32string expected = {U'a', 0xE9, 0x20AC, 0xFFFD, U'b', 0xFFFD, U'A', 0xFFFD};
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
  system.settings.fontDirectory = dir.path();
  const Font* fallback = system.FontNamed("");
  const Font* plain = system.FontNamed("Plain");
  ASSERT_NE(fallback, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain, fallback);
  EXPECT_LT(plain->MeasureLine("Wide", 40), fallback->MeasureLine("Wide", 40))
      << "regular is narrower than bold";
  EXPECT_EQ(system.FontNamed("Missing"), fallback);
  EXPECT_EQ(system.FontNamed("Missing"), fallback);
  ASSERT_EQ(world.log().size(), 1u) << "one line for the missing font, not one a frame";
  EXPECT_NE(world.log()[0].find("Missing"), std::string::npos);
}
