#include "platform/render/gl/gl_context.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/render/gl/gl_api.h"

namespace platform::gl {
namespace {
void SetReason(std::string* whyNot, std::string reason) {
  if (whyNot) *whyNot = std::move(reason);
}

// The OpenGL driver libraries loaded with a context keep allocations of their own when SDL
// unloads them again, and a leak checker then cannot tell whose they were. Marking every loaded
// library as never to be unloaded keeps the drivers (loaded once a process anyway) in place.
void PinLoadedLibraries() {
#if !defined(__EMSCRIPTEN__)  // a page loads no libraries
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}
}  // namespace

bool DisplayAvailable() {
#if defined(__EMSCRIPTEN__)
  return true;  // the page's canvas
#endif
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool GlesAskedByEnvironment() {
  const char* v = std::getenv("STRANDSAUR_GLES");
  return v && *v && std::string_view(v) != "0";
}

void PreferOffscreenDriver() {
  const char* current = std::getenv("SDL_VIDEODRIVER");
  if (!current || !*current) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

std::unique_ptr<GlContext> GlContext::Create(const Options& o, std::string* whyNot) {
  std::unique_ptr<GlContext> c(new GlContext());
  // Probing for a display that the environment does not name only yields noise from the
  // drivers; say it plainly instead.
  if (o.requireDisplay && !DisplayAvailable()) {
    SetReason(whyNot, "no display found");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SetReason(whyNot, std::string("no video: ") + SDL_GetError());
    return nullptr;
  }
  c->ownsVideo_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  c->driver_ = driver ? driver : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool explicitDriver = asked && *asked;
  if (o.requireDisplay && !explicitDriver && (c->driver_ == "offscreen" || c->driver_ == "dummy")) {
    SetReason(whyNot, "no display found (video driver \"" + c->driver_ + "\")");
    return nullptr;
  }

  // The attributes are global to SDL: set every one, so that a context made after one of the
  // other kind (the tests make both in one process) gets what it asks for.
  c->gles_ = o.gles || GlesAskedByEnvironment();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c->gles_ ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      c->gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own multisampled target with its own depth and resolves it into
  // the window, so the window's framebuffer needs neither samples nor depth nor stencil.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

  int width = o.width, height = o.height;
  SDL_Rect usable;
  if (o.visible && o.fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      (height > usable.h * 9 / 10 || width > usable.w * 9 / 10)) {
    // Keep the portrait shape but fit the screen the window opens on.
    const double fit = std::min(usable.h * 0.9 / height, usable.w * 0.9 / width);
    width = std::max(1, static_cast<int>(width * fit));
    height = std::max(1, static_cast<int>(height * fit));
  }
  Uint32 flags = SDL_WINDOW_OPENGL | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  c->window_ =
      SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!c->window_) {
    SetReason(whyNot, std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  const char* wanted = c->gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  c->context_ = SDL_GL_CreateContext(c->window_);
  if (!c->context_) {
    SetReason(whyNot, std::string("no ") + wanted + " context: " + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(c->window_, c->context_);
  PinLoadedLibraries();
  // A driver may hand out the other kind than asked for; the shaders are chosen by what it is.
  const bool desktop = epoxy_is_desktop_gl();
  if (desktop == c->gles_ || epoxy_gl_version() < (c->gles_ ? 30 : 33)) {
    SetReason(whyNot, std::string(wanted) + " is not available");
    return nullptr;
  }
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // ES names itself ("OpenGL ES 3.2 Mesa ..."), desktop OpenGL gives the number alone.
  c->version_ = std::string(c->gles_ ? "" : "OpenGL ") + (version ? version : "?");
  c->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!c->vsync_) SDL_GL_SetSwapInterval(0);
  return c;
}

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 GlContext::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlContext::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void GlContext::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}
void GlContext::SwapBuffers() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace platform::gl
