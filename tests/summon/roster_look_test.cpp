#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/resources.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/render/gl/render_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/view/camera.h"
#include "render/gl/gl_fixture.h"
#include "roster_models.h"
#include "summon/dino.h"
#include "support/test_world.h"

using namespace platform;
using namespace platform::gl;

namespace {

// Half a phone's portrait screen.
constexpr int kWidth = 624, kHeight = 1344;
constexpr int kTileWidth = 360, kTileHeight = 420;  // the middle of each picture, on the sheet
const Color kSky{0.55f, 0.75f, 0.95f, 1};

bool IsSky(const Color& c) {
  return std::fabs(c.r - kSky.r) + std::fabs(c.g - kSky.g) + std::fabs(c.b - kSky.b) < 0.03f;
}

/// Pixels that are not sky, and whether any of them touches the picture's edge.
struct Coverage {
  int body = 0;
  bool touchesEdge = false;
};

Coverage Cover(const PixelImage& image) {
  Coverage c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (!IsSky(image.Pixel(x, y))) {
        ++c.body;
        if (x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1) c.touchesEdge = true;
      }
  return c;
}

// One model seen from the race camera: 12 units back along its view, pitched 22 degrees down,
// looking at the animal from behind and above as the follow view does, a little to the side so
// that the profile shows.
struct Stage {
  testing_support::TestWorld world;
  Camera* camera = nullptr;
  SceneObject* model = nullptr;

  Stage(gl_testing::GlTest& gl, GlRenderer* renderer, const std::string& name) {
    (void)gl;
    Input::SetScreenSize({kWidth, kHeight});
    SceneObject* cam = world.Create("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kSky;
    const Quat view = QuatFromEuler({22, -35, 0});
    const Vec3 target{0, 0.8f, 0};
    cam->transform().SetRotation(view);
    cam->transform().SetPosition(target - view * Vec3(0, 0, 1) * 12.0f);
    world.scene().System<RenderSystem>().Attach(renderer, [] { return Vec2(kWidth, kHeight); });
    model = Resources::Instantiate("Dinos/" + name, world.scene());
  }
};

/// Copies the part of `image` around the animal into `sheet` at tile (column, row), rows
/// counted from the top.
void PasteMiddle(const PixelImage& image, PixelImage& sheet, int column, int row) {
  const int x0 = (image.width - kTileWidth) / 2, y0 = (image.height - kTileHeight) / 2 + kTileHeight / 8;
  const int rows = sheet.height / kTileHeight;
  const int sheetY0 = (rows - 1 - row) * kTileHeight;  // pixel rows run from the bottom
  for (int y = 0; y < kTileHeight; ++y)
    for (int x = 0; x < kTileWidth; ++x)
      for (int k = 0; k < 4; ++k)
        sheet
            .rgba[static_cast<std::size_t>(((sheetY0 + y) * sheet.width + column * kTileWidth + x) * 4 + k)] =
            image.rgba[static_cast<std::size_t>(((y0 + y) * image.width + x0 + x) * 4 + k)];
}

PixelImage Sheet(int columns, int rows) {
  PixelImage sheet;
  sheet.width = columns * kTileWidth;
  sheet.height = rows * kTileHeight;
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height * 4), 255);
  return sheet;
}

}  // namespace

using RosterLook = gl_testing::GlTest;

// Every animal at the race camera's distance: in view, big enough to read, and whole inside the
// portrait frame. With STRANDSAUR_TEST_PNG_DIR set each picture is kept.
TEST_F(RosterLook, EveryAnimalIsWholeAndReadableAtTheRaceCamerasDistance) {
  game_test::UseShippedContent();
  const std::vector<std::string> names = summon_test::RosterModels();
  constexpr int kColumns = 5;
  PixelImage sheet = Sheet(kColumns, static_cast<int>((names.size() + kColumns - 1) / kColumns));
  int tile = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Stage s(*this, &renderer(), name);
    ASSERT_NE(s.model, nullptr);
    s.world.Step();
    const PixelImage image = renderer().ReadPixels();
    gl_testing::SaveIfAsked(image, "roster-" + name);
    const Coverage c = Cover(image);
    EXPECT_GT(c.body, kWidth * kHeight / 400) << "too small to read";
    EXPECT_FALSE(c.touchesEdge) << "cut by the frame";
    PasteMiddle(image, sheet, tile % kColumns, tile / kColumns);
    ++tile;
  }
  gl_testing::SaveIfAsked(sheet, "summon-roster");
}

// One animal in its three skins: each skin changes what the body shows.
TEST_F(RosterLook, EachSkinShowsOnTheBody) {
  game_test::UseShippedContent();
  std::vector<PixelImage> shots;
  PixelImage sheet = Sheet(3, 1);
  for (int skin = 0; skin < 3; ++skin) {
    Stage s(*this, &renderer(), "Trihorn");
    ASSERT_NE(s.model, nullptr);
    auto* dino = s.model->GetComponent<game::Dino>();
    ASSERT_NE(dino, nullptr);
    dino->bodyTexture = static_cast<game::Skin>(skin);
    s.world.Step();
    shots.push_back(renderer().ReadPixels());
    PasteMiddle(shots.back(), sheet, skin, 0);
  }
  gl_testing::SaveIfAsked(sheet, "summon-skins");
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) EXPECT_NE(shots[a].rgba, shots[b].rgba) << "skins " << a << " and " << b;
}
