/*
 * Runs the app with a screenshot path and checks the picture it writes, or that the run fails when
 * no picture can be made. The Screenshot fixture gives each test quiet options, a data folder of
 * its own and a host that can draw, and skips the test where no OpenGL context can be created. The
 * tests add small scenes through the setup hook, and a background that changes colour with the
 * frame number shows which frame was captured.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/windowed_host.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/gl/gl_context.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/view/camera.h"
#include "support/read_png.h"
#include "support/temp_dir.h"

using testing_support::ReadPng;
using testing_support::TempDir;

namespace {

// Turns the background from red to green on frame 3, so the picture tells which frame it shows.
class BackgroundByFrame : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestBackgroundByFrame";
  // Both pointers are used without a check in each update, so the scene setup must fill them in.
  platform::Camera* camera = nullptr;
  long* lastFrame = nullptr;
  void OnUpdate() override {
    *lastFrame = platform::Time::frameCount();
    // Frames 1 and 2 are red, frame 3 and later are green.
    camera->backgroundColor = *lastFrame >= 3 ? platform::Color{0, 1, 0, 1} : platform::Color{1, 0, 0, 1};
  }
};

// Whether this machine can make an offscreen OpenGL context at all.
bool CanDraw() {
  // Called before the context is created, as it influences which driver is chosen for it.
  platform::gl::PreferOffscreenDriver();
  platform::gl::GlContext::Options o;
  o.width = o.height = 16;
  o.vsync = false;
  return platform::gl::GlContext::Create(o) != nullptr;
}

// A quiet run drawing offscreen, with its data in a folder of its own.
class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the lines below are
    // reached only where drawing works.
    if (!CanDraw()) GTEST_SKIP() << "no OpenGL context can be created here";
    // Set for headless runs too: taking a picture needs a host that can draw, and without this
    // hook a screenshot run fails.
    hooks.makeWindowedHost = &app::MakeWindowedHost;
    options.quiet = true;
    options.dataDir = dir.path();
  }

  TempDir dir;
  app::AppHooks hooks;
  app::RunOptions options;
};

}  // namespace

TEST_F(Screenshot, HeadlessRunWritesTheFrameAskedForAtTheScreenSizeAndStops) {
  long lastFrame = 0;
  hooks.setupScene = [&lastFrame](platform::Scene& scene, const app::RunContext&) {
    platform::SceneObject* o = scene.CreateObject("Camera");
    auto* camera = o->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::SolidColor;
    // The camera stands 5 units before the cube, which stays at the origin and so covers the
    // centre of the picture.
    o->transform().SetPosition({0, 0, -5});
    auto* probe = o->AddComponent<BackgroundByFrame>();
    probe->camera = camera;
    probe->lastFrame = &lastFrame;
    platform::SceneObject* cube = scene.CreateObject("Cube");
    auto* r = cube->AddComponent<platform::MeshRenderer>();
    r->SetBuiltinMesh("Cube");
    // An unlit material keeps the cube's colour independent of any light, so the centre pixel can
    // be compared with pure blue.
    auto m = std::make_shared<platform::Material>("Unlit/Color");
    m->SetColor({0, 0, 1, 1});
    r->SetSharedMaterial(m);
  };
  options.headless = true;
  options.size = app::ScreenSize{90, 160};
  options.frames = 3;
  options.screenshot = dir / "shot.png";
  ASSERT_EQ(app::Run(options, hooks), 0);

  const auto picture = ReadPng(*options.screenshot);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 90);
  EXPECT_EQ(picture->height(), 160);
  EXPECT_EQ(lastFrame, 3);
  // (3, 3) lies at the edge, clear of the cube; (45, 80) is the middle of 90 by 160.
  const platform::Color corner = picture->GetPixel(3, 3), centre = picture->GetPixel(45, 80);
  // The tolerance of 0.02 allows about 5 of 255 colour steps.
  EXPECT_NEAR(corner.g, 1, 0.02f) << "the background of frame 3";
  EXPECT_NEAR(corner.r, 0, 0.02f);
  EXPECT_NEAR(centre.b, 1, 0.02f) << "the cube";
}

TEST_F(Screenshot, WithoutFramesTheFirstFrameIsWrittenAndTheRunEnds) {
  long lastFrame = 0;
  hooks.setupScene = [&lastFrame](platform::Scene& scene, const app::RunContext&) {
    platform::SceneObject* o = scene.CreateObject("Camera");
    auto* probe = o->AddComponent<BackgroundByFrame>();
    // The camera is added after the probe, which works because the pointer is set before any
    // update runs.
    probe->camera = o->AddComponent<platform::Camera>();
    probe->camera->clearFlags = platform::CameraClearFlags::SolidColor;
    probe->lastFrame = &lastFrame;
  };
  options.size = app::ScreenSize{40, 80};
  options.screenshot = dir / "first.png";
  ASSERT_EQ(app::Run(options, hooks), 0);
  EXPECT_EQ(lastFrame, 1);
  const auto picture = ReadPng(*options.screenshot);
  ASSERT_TRUE(picture);
  // Red is the background of frames 1 and 2, so the picture agrees with the single update counted
  // above.
  EXPECT_NEAR(picture->GetPixel(20, 40).r, 1, 0.02f);
}

TEST_F(Screenshot, APictureThatCannotBeWrittenFailsTheRun) {
  options.size = app::ScreenSize{16, 16};
  // A file that cannot be opened, and a device that opens but takes no bytes.
  for (const std::string& path : {dir / "no/such/folder/shot.png", std::string("/dev/full")}) {
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the run has to
    // check the writing as well as the opening.
    options.screenshot = path;
    EXPECT_EQ(app::Run(options, hooks), 1) << path;
  }
  // And a build that cannot draw at all says so instead of running without a picture.
  hooks.makeWindowedHost = nullptr;
  options.screenshot = dir / "shot.png";
  EXPECT_EQ(app::Run(options, hooks), 1);
  EXPECT_FALSE(std::filesystem::exists(*options.screenshot));
}

namespace {
// Asks the run to end on frame 5, as Escape on the home screen does.
class QuitOnFrameFive : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestQuitOnFrameFive";
  void OnUpdate() override {
    if (platform::Time::frameCount() == 5) scene().RequestQuit();
  }
};
}  // namespace

// The limit of 10 frames is where the picture is due; both cases end on frame 5, so it is never
// reached.
TEST_F(Screenshot, ARunThatEndsBeforeTheFrameAskedForFailsWithoutAPicture) {
  struct Case {
    const char* name;
    const char* script;  // nullptr: the game itself quits on frame 5
  };
  for (const Case& c : {Case{"script quit", "5 quit\n"}, Case{"game quit", nullptr}}) {
    SCOPED_TRACE(c.name);
    hooks.setupScene = [&c](platform::Scene& scene, const app::RunContext&) {
      platform::SceneObject* o = scene.CreateObject("Camera");
      o->AddComponent<platform::Camera>();
      if (!c.script) o->AddComponent<QuitOnFrameFive>();
    };
    // The options are shared by both cases; without the reset the script of the first would also
    // end the second.
    options.inputFile.reset();
    if (c.script) {
      options.inputFile = dir / "quit.txt";
      // The temporary stream is closed at the end of this statement, so the script is complete on
      // disk before the run reads it.
      std::ofstream(*options.inputFile) << c.script;
    }
    options.size = app::ScreenSize{16, 16};
    options.frames = 10;
    options.screenshot = dir / (std::string(c.name) + ".png");
    // Ending early by request gives 0 in an ordinary run, but here the promised picture is absent,
    // so the code must be 1.
    EXPECT_EQ(app::Run(options, hooks), 1);
    EXPECT_FALSE(std::filesystem::exists(*options.screenshot));
  }
}
