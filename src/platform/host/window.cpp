#include "platform/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/core/scene.h"
#include "platform/host/safe_file.h"
#include "platform/host/touch_targets.h"
#include "platform/render/gl/gl_context.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/gl/render_system.h"
#include "platform/render/gl/shadow_map.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/keyboard.h"

namespace platform {

namespace {
// Bigger than the few programs the renderer links could ever make it.
constexpr std::size_t kProgramCacheCap = std::size_t{64} << 20;

/// The cache for the current context's driver, with what `file` holds when it is sound.
gl::ProgramCache ReadProgramCache(const std::string& file) {
  gl::ProgramCache cache(gl::ProgramCache::DriverIdentity());
  std::string bytes, error;
  std::optional<std::string> problem;
  switch (ReadRegularFile(file, kProgramCacheCap, bytes, error)) {
    case ReadStatus::Ok:
      problem = cache.Load(bytes);
      break;
    case ReadStatus::Missing:
      break;
    case ReadStatus::Failed:
      problem = error;
      break;
  }
  if (problem) LogLine("Program cache ", file, ": ", *problem, "; the shader programs are compiled afresh");
  return cache;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const Options& o, std::string* whyNot) {
  // Touches arrive as finger events only, mouse clicks as mouse events only.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // A phone's back button comes to the game as a key (the back button of its menus), not as the
  // system's own back that would close the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  gl::GlContext::Options co;
  co.title = o.title;
  co.width = o.width;
  co.height = o.height;
  co.visible = o.visible;
  co.resizable = o.resizable;
  co.fitToScreen = o.fitToScreen;
  co.highDpi = o.highDpi;
  co.vsync = o.vsync;
  co.requireDisplay = o.requireDisplay;
  co.gles = o.gles;
  std::unique_ptr<Window> w(new Window());
  w->context_ = gl::GlContext::Create(co, whyNot);
  if (!w->context_) return nullptr;
  // Gamepads are optional: without them the game plays on touch, mouse and keys. Pads already
  // plugged in arrive as device-added events like the ones plugged in later.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    LogLine("[Window] no gamepad support: ", SDL_GetError());
  std::optional<gl::ProgramCache> cache;
  if (!o.programCacheFile.empty()) cache = ReadProgramCache(o.programCacheFile);
  w->renderer_ = gl::GlRenderer::Create(cache ? &*cache : nullptr);
  if (cache) {
    w->programsFromCache_ = cache->hits;
    std::string error;
    if (cache->changed() && !WriteFileAtomically(o.programCacheFile, cache->Serialize(), error))
      LogLine("Program cache ", o.programCacheFile, ": not written (", error, ")");
  }
  if (!w->renderer_) {
    if (whyNot) *whyNot = "the OpenGL context cannot run the renderer's shaders";
    return nullptr;
  }
  w->RefreshSizes();
  // Chosen once, for the screen the window opens on.
  const Vec2 pixels = w->drawableSize();
  const gl::ScreenSamples chosen = gl::SamplesForScreen(w->dpi_, pixels);
  w->renderer_->SetSamples(chosen.samples);
  w->renderer_->SetRenderScale(o.renderScale > 0 ? o.renderScale : chosen.scale);
  const int samples = w->renderer_->samples();
  // The sun's shadow map by the same facts.
  w->renderer_->SetShadowMapSize(
      gl::ShadowMapOffByEnvironment()
          ? 0
          : gl::ShadowMapSizeForScreen(w->dpi_, pixels, w->renderer_->maxTextureSize()));
  const std::string screen = " for a " + std::to_string(static_cast<int>(chosen.dpi + 0.5f)) +
                             " dpi screen (" + (chosen.guessed ? "judged from its " : "") +
                             std::to_string(static_cast<int>(pixels.x)) + "x" +
                             std::to_string(static_cast<int>(pixels.y)) + " pixels)";
  LogLine("Renderer: ",
          samples > 1 ? std::to_string(samples) + "x multisampling" : std::string("no multisampling"),
          screen);
  if (const float scale = w->renderer_->renderScale(); scale < 1 || o.renderScale > 0)
    LogLine("Renderer: the 3D scene at ", static_cast<float>(std::lround(scale * 100)) / 100,
            " of the screen a side (", std::lround(pixels.x * scale), "x", std::lround(pixels.y * scale),
            " pixels)", o.renderScale > 0 ? ", as asked" : screen, "; the interface at full size");
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(w->context_->window(), &mode) == 0 && mode.refresh_rate > 0)
    w->refreshWatch_ = RefreshWatch(std::chrono::microseconds(1000000 / mode.refresh_rate));
  // SDL turns text input on by default; it runs only while the game's text keyboard is open.
  SDL_StopTextInput();
  return w;
}

Window::~Window() {
  if (context_) context_->MakeCurrent();
  renderer_.reset();
}

Vec2 Window::drawableSize() const {
  return context_->drawableSize();
}
const std::string& Window::videoDriver() const {
  return context_->videoDriver();
}
const std::string& Window::glVersion() const {
  return context_->versionText();
}
bool Window::vsync() const {
  return context_->vsync() && refreshWatch_.waits();
}

void Window::AttachTo(Scene& scene) {
  scene.System<RenderSystem>().Attach(renderer_.get(), [this] { return drawableSize(); });
}

void Window::DetachFrom(Scene& scene) {
  if (RenderSystem* r = scene.FindSystem<RenderSystem>()) r->Attach(nullptr, nullptr);
}

void Window::RefreshSizes() {
  const Vec2 units = context_->windowSize(), pixels = context_->drawableSize();
  input_.SetSizes(units, pixels);
  Input::SetScreenSize(pixels);
  // STRANDSAUR_DPI pretends a density (a phone's on a desktop: 460 for a 6.1" 1248 x 2688 screen).
  if (const char* pretend = std::getenv("STRANDSAUR_DPI")) {
    if (const auto value = ParseScreenDensity(pretend)) {
      dpi_ = *value;
      CanvasScaler::SetScreenDpi(dpi_);
      return;
    }
    if (!saidBadDensity_)
      LogLine("STRANDSAUR_DPI '", pretend,
              "' is not a screen density (a number of dots per inch above 0 and up to ", kMaxScreenDpi,
              "): the system's density is used");
    saidBadDensity_ = true;
  }
  // The system gives the density in window units; the interface draws in drawable pixels.
  float diagonal = 0;
  const int display = SDL_GetWindowDisplayIndex(context_->window());
  if (display >= 0 && SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && diagonal > 0 &&
      units.x > 0)
#if defined(__EMSCRIPTEN__)
    // The browser's figure (96 per CSS inch times the device pixel ratio) counts device pixels,
    // which are the drawable's, already.
    dpi_ = diagonal;
#else
    dpi_ = diagonal * pixels.x / units.x;
#endif
  else
    dpi_ = 0;
  CanvasScaler::SetScreenDpi(dpi_);
}

Rect Window::safeArea() const {
  const Vec2 size = drawableSize();
  return {insets_[0], insets_[1], std::max(0.0f, size.x - insets_[0] - insets_[2]),
          std::max(0.0f, size.y - insets_[1] - insets_[3])};
}

void Window::SetSafeInsets(float left, float bottom, float right, float top) {
  insets_[0] = std::max(0.0f, left);
  insets_[1] = std::max(0.0f, bottom);
  insets_[2] = std::max(0.0f, right);
  insets_[3] = std::max(0.0f, top);
}

bool Window::HandleWindowEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    closed_ = true;
    return true;
  }
  if (e.type != SDL_WINDOWEVENT) return false;
  const bool wasAway = away();
  switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      RefreshSizes();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (!paused_ && onSuspend) onSuspend();
      paused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (!paused_ && !focusLost_ && onSuspend) onSuspend();
      focusLost_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusLost_ = false;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (paused_) resumed_ = true;
      paused_ = false;
      break;
    default:
      break;
  }
  // The app's own background and foreground stop and restart what plays on; a window brought
  // back while the app is still away starts nothing.
  if (!wasAway && away() && onPause) onPause();
  if (wasAway && !away() && !background_ && onResume) onResume();
  return true;
}

void Window::HandleAppEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      // Either may come alone; the first one suspends.
      if (background_) return;
      background_ = true;
      awaitingTouch_ = false;
      LogLine("[Window] the app goes to the background: game paused");
      if (onSuspend) onSuspend();
      if (onBackground) onBackground();
      return;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      if (!background_) return;
      background_ = false;
      resumed_ = true;
      awaitingTouch_ = resumeNeedsTouch && resumeNeedsTouch();
      LogLine("[Window] the app is back in the foreground",
              awaitingTouch_ ? ": game paused until the next touch" : "");
      if (onForeground) onForeground();
      return;
    case SDL_APP_LOWMEMORY:
      LogLine("[Window] the system is low on memory");
      if (onLowMemory) onLowMemory();
      return;
    case SDL_APP_TERMINATING:
      LogLine("[Window] the system ends the app");
      closed_ = true;
      return;
    case SDL_FINGERDOWN:
      awaitingTouch_ = false;
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID) awaitingTouch_ = false;
      return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
      if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) devOverlay_ = !devOverlay_;
      return;
    default:
      return;
  }
}

void Window::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      inputSeen_ = true;
      break;
    default:
      break;
  }
  input_.Handle(e);
  HandleTextEvent(e);
  HandleWindowEvent(e);
  HandleAppEvent(e);
}

bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(context_->window()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::ToggleFullscreen() {
  const bool to = !fullscreen();
  if (SDL_SetWindowFullscreen(context_->window(), to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogLine("[Window] cannot switch full screen ", to ? "on" : "off", ": ", SDL_GetError());
    return;
  }
  // Some drivers resize without an event of their own.
  RefreshSizes();
}

SDL_Window* Window::sdlWindow() const {
  return context_->window();
}

void Window::HandleTextEvent(const SDL_Event& e) {
  if (e.type == SDL_TEXTINPUT) Keyboard::TypeText(e.text.text);
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && Keyboard::current())
    Keyboard::LoseFocus();
}

bool Window::PollEvents() {
  // The platform's text input follows the game's keyboard (opened or closed during the last frame).
  const bool typing = Keyboard::current() != nullptr;
  if (typing != (SDL_IsTextInputActive() == SDL_TRUE)) typing ? SDL_StartTextInput() : SDL_StopTextInput();
  SDL_Event e;
  while (!closed_) {
    while (SDL_PollEvent(&e)) Handle(e);
    if ((!paused_ && !background_) || closed_) break;
#if defined(__EMSCRIPTEN__)
    // The browser gives a hidden page no frames at all; a wait here would only stall the page.
    break;
#endif
    // Hidden, minimised or in the background: nothing to show and nothing to play until it comes
    // back.
    if (SDL_WaitEventTimeout(&e, 250)) Handle(e);
  }
  return !closed_;
}

bool Window::TakeResumed() {
  const bool r = resumed_;
  resumed_ = false;
  return r;
}

void Window::Present() {
  const Vec2 size = context_->drawableSize();
  renderer_->Present(static_cast<int>(size.x), static_cast<int>(size.y));
  context_->SwapBuffers();
  if (!context_->vsync() || !refreshWatch_.waits()) return;
  refreshWatch_.Presented(RefreshWatch::Clock::now());
  if (!refreshWatch_.waits())
    LogLine("Window: presenting does not wait for the display (video driver ", videoDriver(),
            "); frames are held to the clock");
}

bool Window::SaveScreenshot(const std::string& path) {
  return gl::WritePng(renderer_->ReadPixels(), path);
}

bool OpenUrlInBrowser(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace platform
