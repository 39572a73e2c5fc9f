#include "app/windowed_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/host/refresh_watch.h"
#include "platform/render/gl/gl_context.h"

namespace {

// The windowed game (no --screenshot) on SDL's offscreen driver: to the game a window like any
// other, but one whose swaps return at once and whose "display" is smaller than a phone screen.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = v;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::gl::GlContext::Options o;
    o.width = o.height = 16;
    if (!platform::gl::GlContext::Create(o)) GTEST_SKIP() << "no OpenGL context can be created here";
  }
  void TearDown() override {
    if (savedDriver_)
      setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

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
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < platform::RefreshWatch::kGroup + kPaced; ++i) host->EndFrame();
  EXPECT_GE(std::chrono::steady_clock::now() - start, kPaced * std::chrono::microseconds(16667));
}
