#pragma once
// GlContext: an SDL window with an OpenGL context made current on it: OpenGL 3.3 core on a desktop,
// or OpenGL ES 3.0 (what phones have) when asked for with `Options::gles` or STRANDSAUR_GLES=1.
// The window may be hidden (tests, screenshots, benchmarks) and the video driver may be SDL's
// "offscreen" one, which gives a real context of either kind without any display.

#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;

namespace platform::gl {

class GlContext {
 public:
  struct Options {
    std::string title = "Strandsaur";
    int width = 624;  // window units (points on high-DPI screens)
    int height = 1344;
    bool visible = false;
    bool resizable = false;
    /// Shrink a visible window to fit the screen it opens on (keeping its shape).
    bool fitToScreen = true;
    bool highDpi = true;
    bool vsync = true;
    /// Refuse to run on a stand-in driver ("offscreen", "dummy") that SDL picked by itself
    /// because no display was found; an explicit SDL_VIDEODRIVER is always honoured.
    bool requireDisplay = false;
    /// An OpenGL ES 3.0 context instead of OpenGL 3.3 core (STRANDSAUR_GLES=1 asks for it too).
    bool gles = false;
  };

  /// nullptr, with `*whyNot` set to a one-line reason, when no window or context can be made.
  static std::unique_ptr<GlContext> Create(const Options& options, std::string* whyNot = nullptr);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* window() const { return window_; }
  /// Size of the drawable in pixels (larger than the window size on high-DPI screens).
  Vec2 drawableSize() const;
  /// Size of the window in window units.
  Vec2 windowSize() const;
  const std::string& videoDriver() const { return driver_; }
  /// Whether the context is OpenGL ES (else desktop OpenGL core).
  bool gles() const { return gles_; }
  /// The driver's version text, as in "OpenGL ES 3.2 Mesa 22.3.6" or "OpenGL 4.5 (Core Profile) ...".
  const std::string& versionText() const { return version_; }
  /// Whether a swap interval of one was asked for and granted (some drivers grant it and still
  /// return from every swap at once).
  bool vsync() const { return vsync_; }
  void MakeCurrent();
  void SwapBuffers();

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::string driver_;
  std::string version_;
  bool ownsVideo_ = false;
  bool gles_ = false;
  bool vsync_ = false;
};

/// False when no video driver was chosen (SDL_VIDEODRIVER) and the environment names no display
/// (DISPLAY, WAYLAND_DISPLAY): there is nothing to open a visible window on.
bool DisplayAvailable();

/// Whether the environment asks for OpenGL ES: STRANDSAUR_GLES set to anything but "" or "0".
bool GlesAskedByEnvironment();

/// Sets SDL_VIDEODRIVER to "offscreen" unless the caller's environment already chose a driver
/// (tests and --screenshot runs draw without a display).
void PreferOffscreenDriver();

}  // namespace platform::gl
