#pragma once
// Window: the game's SDL window with its OpenGL renderer. It turns window events into the
// engine's input (SdlInput), tells when the window is closed, waits while the window is hidden or
// minimised, follows resizes (the screen size the game reads is the drawable size in pixels),
// runs SDL's text input while the game's text keyboard is open (typed text goes to it; losing the
// focus closes it), toggles full screen on F11, and presents the frame the scene's render phase
// drew.
//
// The game is paused (gamePaused(): the host gives its frames no time) while the window has lost
// the focus, is minimised, or the app is in the background. A phone's app events: going to the
// background suspends (onSuspend, onBackground) and waits, like a minimised window, until the
// app comes back (onForeground; when resumeNeedsTouch says so, the game stays paused until the
// next touch or click); low memory calls onLowMemory; terminating closes the window. A desktop
// window put away and brought back calls onPause and onResume.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <SDL_video.h>

#include "platform/core/math.h"
#include "platform/host/refresh_watch.h"
#include "platform/host/sdl_input.h"
#include "platform/ui/rect.h"

namespace platform {

class Scene;
namespace gl {
class GlContext;
class GlRenderer;
}  // namespace gl

/// Opens `url` in the system's browser through SDL (the call phones have too); false with SDL's
/// reason in `error` when it cannot. The caller checks the address first.
bool OpenUrlInBrowser(const std::string& url, std::string& error);

class Window {
 public:
  struct Options {
    std::string title = "Strandsaur";
    /// Window units; on a high-DPI screen the drawable has more pixels.
    int width = 624;
    int height = 1344;
    /// Hidden windows on SDL's offscreen driver draw without a display (screenshots).
    bool visible = true;
    bool resizable = true;
    /// Shrink a visible window that would not fit the screen, keeping its shape.
    bool fitToScreen = true;
    bool highDpi = true;
    bool vsync = true;
    /// Fail when SDL found no display and fell back to a stand-in driver by itself.
    bool requireDisplay = true;
    /// An OpenGL ES 3.0 context in place of OpenGL 3.3 core (STRANDSAUR_GLES=1 also asks).
    bool gles = false;
    /// The file that keeps the linked shader programs between runs ("" for none): read when
    /// the window opens (a bad one is discarded with one log line), written when it changed.
    std::string programCacheFile;
    /// The 3D scene's share of each side of the window (see gl::GlRenderer::SetRenderScale); 0
    /// chooses it from the screen's density.
    float renderScale = 0;
  };

  /// nullptr, with `*whyNot` set to one line, when no window with a usable OpenGL 3.3 core (or ES 3.0)
  /// context can be opened.
  static std::unique_ptr<Window> Open(const Options& options, std::string* whyNot = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drawable size in pixels.
  Vec2 drawableSize() const;
  const std::string& videoDriver() const;
  /// The OpenGL driver's version text, as in "OpenGL ES 3.2 Mesa 22.3.6".
  const std::string& glVersion() const;
  /// Whether presenting waits for the display's refresh: asked for, granted, and not seen to
  /// run faster than the display refreshes (when it does, the caller keeps the pace).
  bool vsync() const;
  gl::GlRenderer& renderer() { return *renderer_; }

  /// Makes the scene's render phase draw into this window.
  void AttachTo(Scene& scene);
  void DetachFrom(Scene& scene);

  /// Moves pending events into platform::Input. While the window is hidden or minimised it
  /// waits for it to come back. False once the window has been closed (or the process asked
  /// to quit).
  bool PollEvents();
  /// True once after PollEvents came back from a pause (the frame clock should not count it).
  bool TakeResumed();
  /// Handles one event at once, as PollEvents would: for what the host learns between frames
  /// (a browser page hidden or shown, when no frame comes until it is shown again).
  void HandleNow(const SDL_Event& e) { Handle(e); }
  /// Called inside PollEvents when the window loses the focus or is hidden or minimised (before
  /// the wait for its return): the moment to store what must survive a game that the system may
  /// end while it is in the background.
  std::function<void()> onSuspend;
  /// The app moves to the background (after onSuspend) / comes back to the foreground / the
  /// system runs short of memory.
  std::function<void()> onBackground;
  std::function<void()> onForeground;
  std::function<void()> onLowMemory;
  /// The window is put away (minimised, hidden or out of focus; after onSuspend, before the wait
  /// for its return) / is back (restored and focused again) while the app stays in the
  /// foreground: the game is paused in between, and what plays on by itself (the music) should
  /// pause with it.
  std::function<void()> onPause;
  std::function<void()> onResume;
  /// Asked as the app comes back: true to keep the game paused until the next touch or click
  /// (a race was running, and the player may not be looking yet).
  std::function<bool()> resumeNeedsTouch;
  /// True while the game must not advance: focus lost, minimised, in the background, or back
  /// from it and waiting for a touch.
  bool gamePaused() const { return focusLost_ || paused_ || background_ || awaitingTouch_; }
  bool fullscreen() const;
  /// Between a window and the display's full screen (F11 does this).
  void ToggleFullscreen();
  SDL_Window* sdlWindow() const;
  /// The screen's density in drawable pixels per inch; 0 when the system does not tell.
  float dpi() const { return dpi_; }
  /// How many of the renderer's programs came from the program cache when the window opened.
  int programsFromCache() const { return programsFromCache_; }
  /// Whether the development overlay is on: F3 switches it (off at the start).
  bool devOverlay() const { return devOverlay_; }
  /// Whether a touch, click, key or pad event came in since the last call.
  bool TakeInputSeen() { return std::exchange(inputSeen_, false); }
  /// The part of the drawable clear of notches, rounded corners and system strips (pixels,
  /// origin bottom left). SDL 2.26 reports no such insets, so this is the whole drawable until a
  /// phone port fills it in from the system (SetSafeInsets).
  Rect safeArea() const;
  /// Pixels kept clear at each edge of the drawable.
  void SetSafeInsets(float left, float bottom, float right, float top);
  /// Shows the frame drawn last.
  void Present();
  /// Writes the frame drawn last as a PNG; false (with a log line) when it cannot.
  bool SaveScreenshot(const std::string& path);

 private:
  Window() = default;
  bool HandleWindowEvent(const SDL_Event& e);
  bool away() const { return paused_ || focusLost_; }
  void HandleAppEvent(const SDL_Event& e);
  void Handle(const SDL_Event& e);
  void HandleTextEvent(const SDL_Event& e);
  void RefreshSizes();

  std::unique_ptr<gl::GlContext> context_;
  std::unique_ptr<gl::GlRenderer> renderer_;  // destroyed before its context
  SdlInput input_;
  bool closed_ = false;
  bool paused_ = false;
  bool resumed_ = false;
  bool focusLost_ = false;
  bool background_ = false;
  bool awaitingTouch_ = false;
  float dpi_ = 0;
  int programsFromCache_ = 0;
  bool devOverlay_ = false;
  bool inputSeen_ = false;
  bool saidBadDensity_ = false;     // a STRANDSAUR_DPI that is no density is said once
  float insets_[4] = {0, 0, 0, 0};  // left, bottom, right, top
  RefreshWatch refreshWatch_{std::chrono::microseconds(16667)};
};

}  // namespace platform
