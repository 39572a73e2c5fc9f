#pragma once
// OffscreenGl: a hidden window on SDL's offscreen driver with an OpenGL context and the renderer
// on it, made once for a benchmark program (SharedOffscreenGl). `renderer` is null, and `whyNot`
// says why, when no context can be made here.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "platform/render/gl/gl_context.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/shadow_map.h"

namespace bench_support {

struct OffscreenGl {
  std::unique_ptr<platform::gl::GlContext> context;
  std::unique_ptr<platform::gl::GlRenderer> renderer;
  std::string whyNot;
  OffscreenGl(int width, int height) {
    platform::gl::PreferOffscreenDriver();
    platform::gl::GlContext::Options o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    context = platform::gl::GlContext::Create(o, &whyNot);
    if (context) renderer = platform::gl::GlRenderer::Create();
    // The shadow map as the game's window chooses it for a screen of this size (STRANDSAUR_SHADOWS=0
    // measures the blob shadows instead).
    if (renderer && !platform::gl::ShadowMapOffByEnvironment())
      renderer->SetShadowMapSize(platform::gl::ShadowMapSizeForScreen(
          0, {static_cast<float>(width), static_cast<float>(height)}, renderer->maxTextureSize()));
  }
  ~OffscreenGl() {
    renderer.reset();  // its GL objects go while the context is still there
    context.reset();
  }
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;
};

/// The program's one context: a window of `width` x `height` on the first call.
inline OffscreenGl& SharedOffscreenGl(int width, int height) {
  static OffscreenGl gl(width, height);
  return gl;
}

/// Times `renderer.Render(list)` alone, as its caller's thread sees it: the first frame (which
/// uploads the meshes and textures) and each wait for the GPU to finish are left out.
inline void TimeSubmissions(benchmark::State& state, platform::gl::GlRenderer& renderer,
                            const platform::gl::DrawList& list, int width, int height) {
  renderer.Render(list, width, height);
  glFinish();
  for (auto _ : state) {
    renderer.Render(list, width, height);
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
}

}  // namespace bench_support
