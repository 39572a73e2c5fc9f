#include "app/windowed_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>

#include "app/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/host/touch_targets.h"
#include "platform/host/web_page.h"
#include "platform/host/window.h"
#include "platform/render/gl/gl_context.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/render_system.h"

namespace app {
namespace {

class WindowedHost final : public Host {
 public:
  WindowedHost(std::unique_ptr<platform::Window> window, const RunContext& context)
      : window_(std::move(window)),
        stats_(context.options.stats),
        fixedDelta_(context.options.screenshot.has_value()),
        screenshot_(context.options.screenshot),
        screenshotFrame_(context.options.frames.value_or(1)) {}

  std::string_view name() const override { return fixedDelta_ ? "offscreen window" : "window"; }
  platform::Vec2 screenSize() const override { return window_->drawableSize(); }

  void Attach(platform::Scene& scene, const RunContext& context) override {
    scene_ = &scene;
    window_->AttachTo(scene);
    window_->onSuspend = [&scene] { scene.System<platform::Preferences>().Suspend(); };
    // A browser page going out of sight is a phone app going to the background: it may be
    // closed from there without another word, and it gets no frames until it is shown.
    platform::web::OnPageVisibility([this](bool hidden) {
      SDL_Event e{};
      e.type = hidden ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
      window_->HandleNow(e);
    });
    scene.System<platform::RenderSystem>().settings.fontDirectory = context.contentDir + "/Resources/Fonts";
  }

  void SetAppLife(AppLifeHooks hooks) override {
    stillScreen_ = std::move(hooks.stillScreen);
    window_->onBackground = std::move(hooks.background);
    window_->onForeground = std::move(hooks.foreground);
    window_->onLowMemory = std::move(hooks.lowMemory);
    window_->onPause = std::move(hooks.pause);
    window_->onResume = std::move(hooks.resume);
    window_->resumeNeedsTouch = std::move(hooks.resumeNeedsTouch);
  }

  bool PollEvents() override {
    if (done_ || !window_->PollEvents()) return false;
    const bool paused = !fixedDelta_ && window_->gamePaused();
    if (paused != paused_) platform::LogLine(paused ? "game paused" : "game resumed");
    paused_ = paused;
    return true;
  }

  float NextFrameDelta() override {
    if (fixedDelta_) return kHeadlessFrameDelta;
    const auto now = Clock::now();
    // The first frame, and the first after a pause, count one nominal frame, not the wait.
    const bool fresh = !last_ || window_->TakeResumed();
    const float delta = fresh ? kHeadlessFrameDelta : std::chrono::duration<float>(now - *last_).count();
    last_ = now;
    // Paused, the frames still draw (the window stays painted) but no time passes in them. The
    // time scale is left alone: the advert step saves and restores it around its own pauses, and
    // a second hand on it would undo the one or the other.
    return paused_ ? 0.0f : delta;
  }

  void EndFrame() override {
    window_->Present();
    Measure();
    // In the browser the next frame comes with the page's next animation frame, which it already
    // slows or stops for a page out of sight; a wait here would only stall the page.
    if (!platform::web::InBrowser()) {
      if (!fixedDelta_ && !window_->vsync()) pacer_.Wait();
      if (!fixedDelta_) SaveBattery();
    }
    ++frames_;
    // Once the first screen is laid out: how its buttons fare on this screen.
    if (frames_ == 2 && scene_)
      platform::LogLine(platform::DescribeTouchTargets(
          platform::CheckTouchTargets(*scene_, window_->dpi(), window_->safeArea()), window_->dpi()));
    if (screenshot_ && frames_ >= screenshotFrame_) {
      if (window_->SaveScreenshot(*screenshot_))
        platform::LogLine("screenshot of frame ", frames_, " written to ", *screenshot_);
      else
        exitCode_ = 1;
      screenshot_.reset();
      done_ = true;
    }
  }

  int exitCode() const override { return exitCode_; }

  void Detach() override {
    platform::web::OnPageVisibility(nullptr);
    // The run ended (a quit, the script's end, a stop signal) before the frame to draw came.
    if (screenshot_) {
      platform::LogLine("--screenshot: the run ended after ", frames_, " frames, before frame ",
                        screenshotFrame_, "; no picture written to ", *screenshot_);
      exitCode_ = 1;
      screenshot_.reset();
    }
    window_->onSuspend = nullptr;
    SetAppLife({});
    if (scene_) window_->DetachFrom(*scene_);
    scene_ = nullptr;
  }

 private:
  using Clock = std::chrono::steady_clock;

  /// Counts the frame; once a second of the clock writes what the frames cost, to the log
  /// under --stats and into the development overlay while it is on.
  void Measure() {
    const auto now = Clock::now();
    if (lastEnd_) {
      const double ms = std::chrono::duration<double, std::milli>(now - *lastEnd_).count();
      periodMs_ += ms;
      slowestMs_ = std::max(slowestMs_, ms);
      ++periodFrames_;
    }
    lastEnd_ = now;
    if (!periodStart_) periodStart_ = now;
    const bool overlay = window_->devOverlay();
    if (overlay != overlayShown_ && scene_) {
      overlayShown_ = overlay;
      scene_->System<platform::RenderSystem>().devOverlay = overlay ? statsLine_ : "";
    }
    if (now - *periodStart_ < std::chrono::seconds(1) || periodFrames_ == 0) return;
    const platform::gl::GlRenderer& r = window_->renderer();
    const auto mb = [](std::size_t bytes) { return std::round(static_cast<double>(bytes) / 1e5) / 10; };
    std::ostringstream line;
    line << "stats: " << periodFrames_ << " frames, frame " << std::fixed << std::setprecision(1)
         << periodMs_ / periodFrames_ << " ms (slowest " << slowestMs_ << "), " << r.stats().drawCalls
         << " draw calls, " << r.stats().triangles << " triangles, textures " << mb(r.textureBytes())
         << " MB, targets " << mb(r.targetBytes()) << " MB";
    statsLine_ = line.str();
    if (stats_) platform::LogLine(statsLine_);
    if (overlayShown_ && scene_) scene_->System<platform::RenderSystem>().devOverlay = statsLine_;
    periodStart_ = now;
    periodMs_ = slowestMs_ = 0;
    periodFrames_ = 0;
  }

  void SaveBattery() {
    const auto now = Clock::now();
    if (window_->TakeInputSeen() || !lastInput_) lastInput_ = now;
    const bool low = DrawsAtTheLowRate(stillScreen_ && stillScreen_(), now - *lastInput_);
    if (low && !toldLowRate_) {
      platform::LogLine("Renderer: still screens are drawn at ", 1000 / kStillScreenStep.count(),
                        " frames a second, the race at the display's rate");
      toldLowRate_ = true;
    }
    if (low) lowPacer_.Wait();
  }

  std::unique_ptr<platform::Window> window_;
  std::function<bool()> stillScreen_;
  std::optional<Clock::time_point> lastInput_;
  bool toldLowRate_ = false;
  FramePacer lowPacer_{kStillScreenStep};
  bool stats_;
  std::optional<Clock::time_point> lastEnd_, periodStart_;
  double periodMs_ = 0, slowestMs_ = 0;
  int periodFrames_ = 0;
  bool overlayShown_ = false;
  std::string statsLine_ = "stats: measuring";
  platform::Scene* scene_ = nullptr;
  bool fixedDelta_;
  std::optional<std::string> screenshot_;
  std::int64_t screenshotFrame_;
  std::int64_t frames_ = 0;
  bool done_ = false;
  bool paused_ = false;
  int exitCode_ = 0;
  std::optional<Clock::time_point> last_;
  // Without the display's refresh to wait for (none asked for, or swaps seen to return at once),
  // frames are held to 60 a second.
  FramePacer pacer_{std::chrono::microseconds(16667)};
};

}  // namespace

bool DrawsAtTheLowRate(bool stillScreen, std::chrono::steady_clock::duration sinceInput) {
  return stillScreen && sinceInput >= kFullRateAfterInput;
}

std::optional<ScreenSize> WindowSizeForDisplay(ScreenSize shape, int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0 || shape.width <= 0 || shape.height <= 0) return std::nullopt;
  // Nine tenths of the usable area: the window's frame and title bar come on top of it.
  const double fit = std::min(usableHeight * 0.9 / shape.height, usableWidth * 0.9 / shape.width);
  return ScreenSize{std::max(1, static_cast<int>(shape.width * fit)),
                    std::max(1, static_cast<int>(shape.height * fit))};
}

std::optional<ScreenSize> FitToDisplay(ScreenSize shape) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return WindowSizeForDisplay(shape, usable.w, usable.h);
}

std::unique_ptr<Host> MakeWindowedHost(const RunContext& context) {
  const bool offscreen = context.options.screenshot.has_value();
  if (!offscreen && !platform::gl::DisplayAvailable()) return nullptr;  // the app says so in its line
  platform::Window::Options o;
  if (offscreen) {
    // The picture is exactly the screen size asked for (1248 x 2688 unless --size says otherwise).
    platform::gl::PreferOffscreenDriver();
    o.visible = false;
    o.resizable = false;
    o.highDpi = false;
    o.vsync = false;
    o.requireDisplay = false;
    o.width = context.screen.width;
    o.height = context.screen.height;
  } else if (platform::web::InBrowser()) {
    // The page's style sizes the canvas (the whole screen in portrait, a portrait box in the
    // middle in landscape); the drawable follows it at the screen's pixel density.
    o.resizable = true;
    o.highDpi = true;
    o.fitToScreen = false;
    o.gles = true;
  } else if (!context.options.size) {
    // Portrait, as tall as the display's usable height leaves room for (the title bar and the
    // task bar stay visible), in the reference screen's shape.
    if (const auto fit = FitToDisplay(context.screen)) {
      o.width = fit->width;
      o.height = fit->height;
    }
  } else {
    // --size is the screen in pixels: neither shrunk to fit the display nor scaled for its DPI.
    o.width = context.options.size->width;
    o.height = context.options.size->height;
    o.fitToScreen = false;
    o.highDpi = false;
  }
  o.gles = o.gles || context.options.gles;
  o.renderScale = context.options.renderScale.value_or(0.0f);
  // Beside the log, unless another run holds the folder. WebGL keeps no program binaries.
  if ((context.ownsDataFolder || context.directories.state != context.directories.data) &&
      !platform::web::InBrowser())
    o.programCacheFile = context.directories.state + "/programs.bin";
  std::string whyNot;
  std::unique_ptr<platform::Window> window = platform::Window::Open(o, &whyNot);
  if (!window) {
    platform::LogLine(offscreen ? "--screenshot: no picture can be drawn here: " : "no window: ", whyNot);
    return nullptr;
  }
  platform::LogLine("drawing with ", window->glVersion());
  return std::make_unique<WindowedHost>(std::move(window), context);
}

}  // namespace app
