#include "app/windowed_host.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/core/time.h"
#include "platform/host/refresh_watch.h"
#include "platform/render/gl/gl_context.h"

namespace {

// The windowed game (no --screenshot) on SDL's offscreen driver: to the game a window like any
// other, but one whose swaps return at once and whose "display" is smaller than a phone screen.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string before setenv runs, because setenv may invalidate the
    // pointer that getenv returned.
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = v;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::gl::GlContext::Options o;
    o.width = o.height = 16;
    if (!platform::gl::GlContext::Create(o)) GTEST_SKIP() << "no OpenGL context can be created here";
  }
  // GoogleTest calls this after a skip in SetUp as well, so the environment is restored either
  // way. A variable that was not set before is removed, not left empty.
  void TearDown() override {
    if (savedDriver_)
      setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

  // The context belongs to the fixture and so outlives the hosts, which are locals of the tests.
  // The result can be null, so callers assert it first.
  std::unique_ptr<app::Host> Open(app::ScreenSize size) {
    context.options.size = size;
    context.screen = size;
    return app::MakeWindowedHost(context);
  }

  app::RunContext context;

 private:
  std::optional<std::string> savedDriver_;
};

}  // namespace

TEST_F(OffscreenWindow, SizeIsTheScreenInPixelsEvenWhenTheDisplayIsSmaller) {
  for (const app::ScreenSize size : {app::ScreenSize{540, 960}, app::ScreenSize{1248, 2688}}) {
    const auto host = Open(size);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name(), "window");
    EXPECT_EQ(host->screenSize(), platform::Vec2(size.width, size.height));
  }
}

TEST_F(OffscreenWindow, SwapsThatNeverWaitAreHeldToTheClock) {
  const auto host = Open({16, 16});
  ASSERT_TRUE(host);
  // One group of presents to see that the swap does not wait, then every frame is paced.
  constexpr int kPaced = 15;
  // The clock starts after the window is open. Only the 15 paced frames count towards the bound,
  // 15 * 16667 us = about 250 ms, and it is a lower bound because a slow machine may take longer.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < platform::RefreshWatch::kGroup + kPaced; ++i) host->EndFrame();
  EXPECT_GE(std::chrono::steady_clock::now() - start, kPaced * std::chrono::microseconds(16667));
}

TEST_F(OffscreenWindow, FramesGetNoTimeWhileTheFocusIsElsewhereAndAppEventsReachTheGame) {
  const auto host = Open({32, 64});
  ASSERT_TRUE(host);
  int lowMemory = 0, pauses = 0, resumes = 0;
  app::AppLifeHooks life;
  life.lowMemory = [&] { ++lowMemory; };
  life.pause = [&] { ++pauses; };
  life.resume = [&] { ++resumes; };
  host->SetAppLife(life);
  // SDL_PushEvent copies the event into its queue, so a local is enough. For app events the window
  // field just stays zero.
  auto push = [](Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  };
  ASSERT_TRUE(host->PollEvents());
  EXPECT_GT(host->NextFrameDelta(), 0.0f);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(host->PollEvents());
  // Several frames, because the delta has to stay at zero for as long as the focus is away, not
  // only on the frame that saw it go.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(host->NextFrameDelta(), 0.0f) << "frame " << frame;
    host->EndFrame();  // the picture is still presented
    ASSERT_TRUE(host->PollEvents());
  }
  EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "the time scale is the game's and the advert step's";
  // Four polls have passed since the focus went, yet the hook ran once: it follows the change of
  // focus, not each frame.
  EXPECT_EQ(pauses, 1) << "the game's music pauses with the frames";
  EXPECT_EQ(resumes, 0);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  // Both events wait in the queue together, so a single PollEvents has to handle them both.
  push(SDL_APP_LOWMEMORY);
  ASSERT_TRUE(host->PollEvents());
  EXPECT_GT(host->NextFrameDelta(), 0.0f);
  EXPECT_EQ(lowMemory, 1);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
  push(SDL_APP_TERMINATING);
  EXPECT_FALSE(host->PollEvents()) << "the run ends as it does on a closed window";
}

TEST(WindowSize, FitsThePortraitShapeIntoTheDisplaysUsableArea) {
  struct Case {
    int usableWidth, usableHeight;
    std::optional<app::ScreenSize> expected;
  };
  // The expected sizes agree with nine tenths of the usable area: a height of 1040 gives 936, and
  // 936 * 1248 / 2688 = 434.6 is cut to 434. For the narrow display 400 gives 360 across, and 360
  // * 2688 / 1248 = 775.4 sets the height of 775.
  const app::ScreenSize shape{1248, 2688};
  for (const Case& c : {Case{1920, 1040, app::ScreenSize{434, 936}},   // a wide desktop: the height decides
                        Case{3840, 2120, app::ScreenSize{885, 1908}},  // larger screens get larger windows
                        Case{400, 2000, app::ScreenSize{359, 775}},    // a narrow one: the width decides
                        Case{0, 1080, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.usableWidth) + "x" + std::to_string(c.usableHeight));
    const auto size = app::WindowSizeForDisplay(shape, c.usableWidth, c.usableHeight);
    ASSERT_EQ(size.has_value(), c.expected.has_value());
    // A display with no usable width gives no size, so there is nothing to compare.
    if (!size) continue;
    EXPECT_EQ(size->width, c.expected->width);
    EXPECT_EQ(size->height, c.expected->height);
    EXPECT_LE(size->height, c.usableHeight);
    // Cutting to whole pixels bends the shape a little: 359 / 775 is about 0.001 below the exact
    // ratio, well inside the tolerance.
    EXPECT_NEAR(static_cast<double>(size->width) / size->height, 1248.0 / 2688.0, 0.005);
  }
}

// Still screens wait for the low rate once the player has left them alone for a while; the
// race, and a screen being touched, run at the display's rate.
TEST(StillScreens, DrawAtTheLowRateOnlyWhileNothingButTheInterfaceMovesAndNobodyTouches) {
  using std::chrono::milliseconds;
  struct Case {
    bool still;
    milliseconds sinceInput;
    bool low;
  };
  const Case cases[] = {
      {true, milliseconds(5000), true},
      {true, app::kFullRateAfterInput, true},
      {true, app::kFullRateAfterInput - milliseconds(1), false},  // just touched
      {true, milliseconds(0), false},
      {false, milliseconds(5000), false},  // the race
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::DrawsAtTheLowRate(c.still, c.sinceInput), c.low)
        << (c.still ? "still screen, " : "race, ") << c.sinceInput.count() << " ms after input";
}
