#pragma once
// A hidden window with an OpenGL context on SDL's offscreen driver, shared by the tests of one
// suite, and a renderer on it. Tests skip, saying why, only when no context can be made at all.
// The context is OpenGL 3.3 core, or OpenGL ES 3.0 under STRANDSAUR_GLES=1: CTest runs the
// renderer's suites once each way (the ES runs are named "Gles.<suite>.<test>").

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/input.h"
#include "platform/render/gl/gl_context.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/view/camera.h"

namespace gl_testing {

class GlTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    platform::gl::PreferOffscreenDriver();
    platform::gl::GlContext::Options o;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    context_ = platform::gl::GlContext::Create(o, &whyNot_);
    if (context_) renderer_ = platform::gl::GlRenderer::Create();
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    context_.reset();
  }

 protected:
  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot_;
    ASSERT_TRUE(renderer_) << "the context cannot run the renderer's shaders";
  }
  platform::gl::GlRenderer& renderer() { return *renderer_; }

  /// Renders `list` at width x height and reads the frame back.
  platform::gl::PixelImage Draw(const platform::gl::DrawList& list, int width, int height) {
    renderer_->Render(list, width, height);
    return renderer_->ReadPixels();
  }

  static inline std::unique_ptr<platform::gl::GlContext> context_;
  static inline std::unique_ptr<platform::gl::GlRenderer> renderer_;
  static inline std::string whyNot_;
};

/// Writes `image` to $STRANDSAUR_TEST_PNG_DIR/<name>.png when that variable is set, so that a
/// developer can look at what a test drew.
inline void SaveIfAsked(const platform::gl::PixelImage& image, const std::string& name) {
  if (const char* dir = std::getenv("STRANDSAUR_TEST_PNG_DIR"); dir && *dir)
    platform::gl::WritePng(image, std::string(dir) + "/" + name + ".png");
}

/// Channel-wise comparison with a tolerance in 0..1 units.
inline ::testing::AssertionResult ColorNear(const platform::Color& actual, const platform::Color& expected,
                                            float tolerance = 0.04f) {
  const float d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
  for (float x : d)
    if (x > tolerance || x < -tolerance)
      return ::testing::AssertionFailure()
             << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near ("
             << expected.r << ", " << expected.g << ", " << expected.b << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace gl_testing
