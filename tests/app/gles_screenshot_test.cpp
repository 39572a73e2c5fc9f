#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/gl/gl_context.h"
#include "platform/render/texture.h"
#include "run_executable.h"
#include "support/read_png.h"
#include "support/temp_dir.h"

using testing_support::ReadPng;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

bool CanMake(bool gles) {
  platform::gl::PreferOffscreenDriver();
  platform::gl::GlContext::Options o;
  o.width = o.height = 16;
  o.vsync = false;
  o.gles = gles;
  return platform::gl::GlContext::Create(o) != nullptr;
}

struct Shot {
  std::shared_ptr<platform::Texture> picture;
  std::string log;
};

// The first course with a dinosaur on it, three frames in, drawn offscreen at a small size.
Shot TakeShot(const TempDir& dir, bool gles) {
  const std::string name = gles ? "gles" : "core";
  std::vector<std::string> args = {
      "--quiet",  "--seed",     "7",        "--size",       "156x336",
      "--frames", "3",          "--course", "Map0",         "--race",
      "Plodder",  "--data-dir", dir / name, "--screenshot", dir / (name + ".png")};
  if (gles) args.push_back("--gles");
  Shot shot;
  if (app_test::RunExecutable(args) != 0) return shot;
  shot.picture = ReadPng(dir / (name + ".png"));
  shot.log = ReadText(dir / name + "/strandsaur.log");
  return shot;
}

}  // namespace

// A phone draws with OpenGL ES, a desktop with OpenGL core: the same level must look the same.
TEST(GlesScreenshot, TheSameLevelLooksTheSameOnBothKindsOfContext) {
  if (!CanMake(false) || !CanMake(true)) GTEST_SKIP() << "no OpenGL core and ES contexts can be made here";
  TempDir dir;
  const Shot core = TakeShot(dir, false), gles = TakeShot(dir, true);
  ASSERT_TRUE(core.picture && gles.picture) << "both runs write their picture";
  EXPECT_NE(core.log.find("drawing with OpenGL "), std::string::npos) << core.log;
  EXPECT_EQ(core.log.find("drawing with OpenGL ES"), std::string::npos) << core.log;
  EXPECT_NE(gles.log.find("drawing with OpenGL ES "), std::string::npos) << gles.log;
  ASSERT_EQ(core.picture->width(), gles.picture->width());
  ASSERT_EQ(core.picture->height(), gles.picture->height());

  // Per channel within the pixel tests' tolerance, but for a few edge pixels (one in a thousand)
  // that the two shader compilers round apart, and those only a little; and the picture is a
  // level (sky, ground, strand and interface), not one flat colour that would match anything flat.
  constexpr float kTolerance = 0.04f, kEdgeTolerance = 0.2f;
  int differing = 0;
  float worst = 0, spread = 0;
  const platform::Color first = core.picture->GetPixel(0, 0);
  for (int y = 0; y < core.picture->height(); ++y) {
    for (int x = 0; x < core.picture->width(); ++x) {
      const platform::Color a = core.picture->GetPixel(x, y), b = gles.picture->GetPixel(x, y);
      const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, d);
      if (d > kTolerance) ++differing;
      spread = std::max({spread, std::abs(a.r - first.r), std::abs(a.g - first.g), std::abs(a.b - first.b)});
    }
  }
  EXPECT_LE(differing, core.picture->width() * core.picture->height() / 1000) << "pixels differ";
  EXPECT_LE(worst, kEdgeTolerance);
  EXPECT_GT(spread, 0.5f) << "the picture holds a drawn level";
}
