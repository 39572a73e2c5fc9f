#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>

#include "gl_fixture.h"
#include "platform/render/gl/font.h"
#include "platform/render/gl/surface.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using namespace platform::gl;
using gl_testing::ColorNear;
using testing_support::TestWorld;

namespace {
constexpr int kWidth = 96;
constexpr int kHeight = 192;

const Color kBackground{0.1f, 0.2f, 0.3f, 1};

Mat4 Placement(const Vec3& position, const Vec3& euler = {0, 0, 0}, const Vec3& scale = {1, 1, 1}) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(euler)) *
         glm::scale(Mat4(1.0f), scale);
}

Surface Unlit(const Color& c) {
  Surface s;
  s.color = c;
  s.lit = false;
  return s;
}

MeshItem Item(const char* mesh, const Mat4& model, const Surface& surface) {
  return {Mesh::Builtin(mesh), 0, model, surface};
}

// An unlit material of two texels, black on the left and white on the right, sampled without
// filtering.
std::shared_ptr<Material> StripedMaterial() {
  auto stripes = std::make_shared<Texture>(2, 1, Color::Black());
  stripes->SetPixel(1, 0, Color::White());
  stripes->filterMode = FilterMode::Point;
  auto material = std::make_shared<Material>("Unlit/Texture");
  material->SetMainTexture(stripes);
  return material;
}

// A scene with one camera at (0, 0, -10) looking along +Z.
struct Scene3D {
  TestWorld world;
  Camera* camera;
  DrawList list;
  explicit Scene3D(bool orthographic) {
    Input::SetScreenSize({kWidth, kHeight});
    SceneObject* o = world.Create("Camera");
    camera = o->AddComponent<Camera>();
    camera->orthographic = orthographic;
    camera->orthographicSize = 3;
    camera->fieldOfView = 40;
    o->transform().SetPosition({0, 0, -10});
    list.lighting.fog = false;
    SyncView();
  }
  void SyncView() {
    list.view.view = camera->worldToCameraMatrix();
    list.view.projection = camera->projectionMatrix();
    list.view.position = camera->transform().position();
    list.view.clearFlags = 2;
    list.view.background = kBackground;
  }
  Color At(const PixelImage& image, const Vec3& world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    EXPECT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight && s.z > 0)
        << "(" << world.x << ", " << world.y << ", " << world.z << ") is off screen";
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};
}  // namespace

using GlRender = gl_testing::GlTest;

class GlCube : public gl_testing::GlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GlCube, ColouredCubeCoversItsProjectedFaceOnTheSolidBackground) {
  Scene3D scene(GetParam());
  scene.camera->transform().SetEulerAngles({0, 0, 0});
  scene.SyncView();
  // Spans x -0.4..0.8, y -0.3..0.9; its front face at z = -0.6 is all the camera sees of it.
  scene.list.meshes.push_back(
      Item("Cube", Placement({0.2f, 0.3f, 0}, {0, 0, 0}, {1.2f, 1.2f, 1.2f}), Surface{}));
  scene.list.meshes.back().surface.color = {0.9f, 0.15f, 0.1f, 1};
  const PixelImage image = Draw(scene.list, kWidth, kHeight);

  for (const Vec3 p : {Vec3{0.2f, 0.3f, -0.6f}, Vec3{-0.3f, -0.2f, -0.6f}, Vec3{0.7f, 0.8f, -0.6f}}) {
    const Color c = scene.At(image, p);
    EXPECT_GT(c.r, 0.45f) << p.x << "," << p.y;
    EXPECT_LT(c.g, 0.25f);
    EXPECT_LT(c.b, 0.25f);
  }
  // Just outside the silhouette, and in the corners, the background colour exactly.
  for (const Vec3 p : {Vec3{-0.55f, 0.3f, -0.6f}, Vec3{0.2f, 1.05f, -0.6f}, Vec3{0.95f, -0.45f, -0.6f}})
    EXPECT_TRUE(ColorNear(scene.At(image, p), kBackground, 0.01f)) << p.x << "," << p.y;
  EXPECT_TRUE(ColorNear(image.Pixel(0, 0), kBackground, 0.01f));
  EXPECT_TRUE(ColorNear(image.Pixel(kWidth - 1, kHeight - 1), kBackground, 0.01f));
}

INSTANTIATE_TEST_SUITE_P(Both, GlCube, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST_F(GlRender, LitFaceTowardsTheLightIsBrighterAndBackFacesAreCulled) {
  Scene3D scene(false);
  scene.list.lighting.direction = {0, 0, 1};  // shining along the view
  // A quad faces -Z, towards the camera: drawn. Turned half a turn it shows its back: culled.
  scene.list.meshes.push_back(Item("Quad", Placement({-1, 0, 0}, {0, 0, 0}, {1.5f, 1.5f, 1}), Surface{}));
  scene.list.meshes.push_back(Item("Quad", Placement({1, 0, 0}, {0, 180, 0}, {1.5f, 1.5f, 1}), Surface{}));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  const Color front = scene.At(image, {-1, 0, 0});
  const Lighting& l = scene.list.lighting;
  // White albedo: hemisphere ambient at a horizontal normal plus the full light.
  const float expected =
      std::min(1.0f, (l.ambientSky.r + l.ambientGround.r) * 0.5f + l.color.r * l.intensity);
  EXPECT_TRUE(ColorNear(front, {expected, expected, expected, 1}, 0.05f));
  EXPECT_TRUE(ColorNear(scene.At(image, {1, 0, 0}), kBackground, 0.01f));
}

TEST_F(GlRender, FadeModeAtQuarterAlphaBlendsOverWhatIsBehindAndOpaqueModeReplacesIt) {
  Scene3D scene(true);
  // The material settings written by the fade and opaque modes, in that order.
  auto fade = std::make_shared<Material>("Standard");
  fade->SetColor({1, 0, 0, 0.25f});
  fade->SetOverrideTag("RenderType", "Transparent");
  fade->SetInt("_SrcBlend", 5);
  fade->SetInt("_DstBlend", 10);
  fade->SetInt("_ZWrite", 0);
  fade->DisableKeyword("_ALPHATEST_ON");
  fade->EnableKeyword("_ALPHABLEND_ON");
  fade->DisableKeyword("_ALPHAPREMULTIPLY_ON");
  fade->SetRenderQueue(3000);
  Surface faded = SurfaceFromMaterial(*fade);
  faded.lit = false;

  // Listed first and nearer, the faded quad still draws after the white wall behind it.
  scene.list.meshes.push_back(Item("Quad", Placement({-1, 0, 0}, {0, 0, 0}, {1.5f, 4, 1}), faded));
  scene.list.meshes.push_back(
      Item("Quad", Placement({0, 0, 2}, {0, 0, 0}, {6, 2, 1}), Unlit(Color::White())));

  auto opaque = fade->Clone();
  opaque->SetOverrideTag("RenderType", "");
  opaque->SetInt("_SrcBlend", 1);
  opaque->SetInt("_DstBlend", 0);
  opaque->SetInt("_ZWrite", 1);
  opaque->DisableKeyword("_ALPHABLEND_ON");
  opaque->SetRenderQueue(-1);
  Surface solid = SurfaceFromMaterial(*opaque);
  solid.lit = false;
  EXPECT_FALSE(solid.state.transparent());
  scene.list.meshes.push_back(Item("Quad", Placement({1, 0, 0}, {0, 0, 0}, {1.5f, 4, 1}), solid));

  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  EXPECT_TRUE(ColorNear(scene.At(image, {-1, 0, 0}), {1, 0.75f, 0.75f, 1}));  // over the wall
  EXPECT_TRUE(
      ColorNear(scene.At(image, {-1, 1.6f, 0}), {0.25f + 0.075f, 0.15f, 0.225f, 1}));  // over the background
  EXPECT_TRUE(ColorNear(scene.At(image, {1, 0, 0}), {1, 0, 0, 1}));                    // opaque again
  EXPECT_EQ(image.Pixel(10, 10).a, 1.0f) << "blending keeps the frame opaque";
}

TEST_F(GlRender, TransparentItemsDrawBackToFrontWhateverTheirListOrder) {
  Scene3D scene(false);
  Surface red = Unlit({1, 0, 0, 0.5f});
  red.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, true, true, 3000};
  Surface blue = red;
  blue.color = {0, 0, 1, 0.5f};
  scene.list.meshes.push_back(Item("Quad", Placement({0, 0, -2}, {0, 0, 0}, {3, 3, 1}), red));  // near
  scene.list.meshes.push_back(Item("Quad", Placement({0, 0, 2}, {0, 0, 0}, {3, 3, 1}), blue));  // far
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  // Far blue first over the background, then near red: red over (blue over background).
  const Color behind{0.5f * kBackground.r, 0.5f * kBackground.g, 0.5f + 0.5f * kBackground.b, 1};
  EXPECT_TRUE(
      ColorNear(scene.At(image, {0, 0, 0}), {0.5f + 0.5f * behind.r, 0.5f * behind.g, 0.5f * behind.b, 1}));
}

TEST_F(GlRender, EmissionAddsItsColourOnlyWhileTheKeywordIsOn) {
  Scene3D scene(true);
  auto material = std::make_shared<Material>("Standard");
  material->SetColor({0.2f, 0.2f, 0.2f, 1});
  material->SetColor("_EmissionColor", {0, 0.5f, 0.25f, 1});
  const Surface off = SurfaceFromMaterial(*material);
  material->EnableKeyword("_EMISSION");
  const Surface on = SurfaceFromMaterial(*material);
  scene.list.meshes.push_back(Item("Cube", Placement({-1, 0, 0}), off));
  scene.list.meshes.push_back(Item("Cube", Placement({1, 0, 0}), on));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  const Color dark = scene.At(image, {-1, 0, -0.5f});
  const Color glowing = scene.At(image, {1, 0, -0.5f});
  EXPECT_TRUE(ColorNear(glowing, {dark.r, dark.g + 0.5f, dark.b + 0.25f, 1}, 0.02f));
  EXPECT_LT(dark.g, 0.3f);
}

TEST_F(GlRender, MainTextureRepeatsByItsScale) {
  Scene3D scene(true);
  auto material = StripedMaterial();
  material->SetMainTextureScale({3, 1});
  // A quad 3 units wide: with the texture repeated 3 times, each stripe is half a unit wide.
  scene.list.meshes.push_back(
      Item("Quad", Placement({0, 0, 0}, {0, 0, 0}, {3, 2, 1}), SurfaceFromMaterial(*material)));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  for (int stripe = 0; stripe < 6; ++stripe) {
    const float x = -1.5f + 0.25f + 0.5f * static_cast<float>(stripe);
    const Color expected = stripe % 2 == 0 ? Color::Black() : Color::White();
    EXPECT_TRUE(ColorNear(scene.At(image, {x, 0, 0}), expected, 0.02f)) << "stripe " << stripe;
  }
  // Scale 1: one black half, one white half.
  material->SetMainTextureScale({1, 1});
  scene.list.meshes.back().surface = SurfaceFromMaterial(*material);
  const PixelImage once = Draw(scene.list, kWidth, kHeight);
  EXPECT_TRUE(ColorNear(scene.At(once, {-1.2f, 0, 0}), Color::Black(), 0.02f));
  EXPECT_TRUE(ColorNear(scene.At(once, {-0.3f, 0, 0}), Color::Black(), 0.02f));
  EXPECT_TRUE(ColorNear(scene.At(once, {0.3f, 0, 0}), Color::White(), 0.02f));
  EXPECT_TRUE(ColorNear(scene.At(once, {1.2f, 0, 0}), Color::White(), 0.02f));
}

// A cut-out material drops the texels below its cutoff and shows what is behind; the same
// texture on an opaque material, drawn in the same frame, covers its whole quad.
TEST_F(GlRender, CutOutMaterialsDropTexelsBelowTheCutoffAndOpaqueOnesDoNot) {
  Scene3D scene(true);
  // Left texel see-through (alpha 0.2), right texel solid, both white.
  auto holes = std::make_shared<Texture>(2, 1, Color{1, 1, 1, 0.2f});
  holes->SetPixel(1, 0, Color::White());
  holes->filterMode = FilterMode::Point;
  Surface cutout = Unlit(Color::White());
  cutout.texture = holes;
  cutout.alphaCutoff = 0.5f;
  Surface opaque = cutout;
  opaque.alphaCutoff = -1;
  scene.list.meshes.push_back(Item("Quad", Placement({0, 1.2f, 0}, {0, 0, 0}, {2, 1, 1}), cutout));
  scene.list.meshes.push_back(Item("Quad", Placement({0, -1.2f, 0}, {0, 0, 0}, {2, 1, 1}), opaque));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  EXPECT_TRUE(ColorNear(scene.At(image, {-0.5f, 1.2f, 0}), kBackground, 0.02f)) << "dropped";
  EXPECT_TRUE(ColorNear(scene.At(image, {0.5f, 1.2f, 0}), Color::White(), 0.02f)) << "kept";
  EXPECT_TRUE(ColorNear(scene.At(image, {-0.5f, -1.2f, 0}), Color::White(), 0.02f)) << "opaque";
  EXPECT_TRUE(ColorNear(scene.At(image, {0.5f, -1.2f, 0}), Color::White(), 0.02f)) << "opaque";
}

TEST_F(GlRender, SkyGradientRunsFromHorizonToTopAndSolidModeIgnoresIt) {
  Scene3D scene(false);
  scene.list.view.clearFlags = 1;
  const PixelImage sky = Draw(scene.list, kWidth, kHeight);
  const Color centre = sky.Pixel(kWidth / 2, kHeight / 2);
  const Color top = sky.Pixel(kWidth / 2, kHeight - 1);
  EXPECT_TRUE(ColorNear(centre, scene.list.sky.horizon, 0.03f));
  // 20 degrees up: between the horizon and the zenith, bluer than the horizon.
  EXPECT_LT(top.r, centre.r - 0.05f);
  EXPECT_GT(top.b, scene.list.sky.top.b - 0.01f);
  EXPECT_LT(sky.Pixel(kWidth / 2, 0).b, centre.b);  // below the horizon the ground tint

  scene.list.view.clearFlags = 2;
  EXPECT_TRUE(
      ColorNear(Draw(scene.list, kWidth, kHeight).Pixel(kWidth / 2, kHeight - 1), kBackground, 0.01f));
}

// The sky fills what the opaque geometry left, whichever comes first in the frame, and the
// transparent items blend over it.
TEST_F(GlRender, SkyShowsAroundOpaqueItemsAndUnderTransparentOnes) {
  Scene3D scene(false);
  scene.list.view.clearFlags = 1;
  scene.list.meshes.push_back(Item("Cube", Placement({-1, 0, 0}), Unlit({1, 0, 0, 1})));
  Surface glass = Unlit({0, 0, 1, 0.5f});
  glass.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, true, true, 3000};
  scene.list.meshes.push_back(Item("Cube", Placement({1.2f, 0, 0}), glass));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  const Color& horizon = scene.list.sky.horizon;
  EXPECT_TRUE(ColorNear(scene.At(image, {-1, 0, -0.5f}), {1, 0, 0, 1}));
  EXPECT_TRUE(ColorNear(scene.At(image, {1.2f, 0, -0.5f}),
                        {horizon.r * 0.5f, horizon.g * 0.5f, horizon.b * 0.5f + 0.5f, 1}));
  // Above the horizon the gradient is drawn, not the clear's colour.
  EXPECT_LT(scene.At(image, {0, 2.5f, 0}).r, horizon.r - 0.05f);
}

TEST_F(GlRender, ParticlesFaceTheCameraFromAnyAngle) {
  Scene3D scene(false);
  scene.camera->transform().SetPosition({6, 4, -6});
  scene.camera->transform().SetRotation(LookRotation(-scene.camera->transform().position()));
  scene.SyncView();
  StripBatch batch;
  batch.state.renderQueue = 3000;
  AppendBillboards(batch, {{{0, 0, 0}, 1.5f, 30, {0, 1, 0, 1}}, {{0, 2, 0}, 1.5f, 0, {1, 1, 0, 1}}},
                   scene.list.view.view);
  scene.list.strips.push_back(std::move(batch));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  EXPECT_TRUE(ColorNear(scene.At(image, {0, 0, 0}), {0, 1, 0, 1}));
  EXPECT_TRUE(ColorNear(scene.At(image, {0, 2, 0}), {1, 1, 0, 1}));
  EXPECT_EQ(renderer().stats().drawCalls, 1) << "all particles of a batch in one draw call";
}

TEST_F(GlRender, StatsCountTheTrianglesOfEveryInstanceAndStrip) {
  Scene3D scene(true);
  scene.list.meshes.push_back(Item("Cube", Placement({-1, 0, 0}), Unlit({0, 0, 1, 1})));
  scene.list.meshes.push_back(Item("Cube", Placement({1, 0, 0}), Unlit({0, 0, 1, 1})));
  StripBatch batch;
  AppendBillboards(batch, {{{0, 1, 0}, 0.5f, 0, {0, 1, 0, 1}}, {{0, -1, 0}, 0.5f, 0, {1, 1, 0, 1}}},
                   scene.list.view.view);
  scene.list.strips.push_back(std::move(batch));
  Draw(scene.list, kWidth, kHeight);
  const auto cube = static_cast<int>(Mesh::Builtin("Cube")->indices.size() / 3);
  EXPECT_EQ(renderer().stats().instances, 2);
  EXPECT_EQ(renderer().stats().drawCalls, 2) << "the two cubes in one instanced draw, the particles in one";
  EXPECT_EQ(renderer().stats().triangles, 2 * cube + 4);
}

TEST_F(GlRender, InterfaceImageAndTextDrawOverTheScene) {
  Scene3D scene(true);
  scene.list.meshes.push_back(Item("Cube", Placement({0, 0, 0}, {0, 0, 0}, {4, 4, 4}), Unlit({0, 0, 1, 1})));
  auto font = Font::Load(Font::kDefaultPath);
  ASSERT_TRUE(font);

  UiLayer layer;
  StripBatch image;
  image.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, false, false, 3000};
  AppendQuad(image, {10, 20, 0}, {40, 20, 0}, {40, 50, 0}, {10, 50, 0}, {0, 0, 1, 1}, {1, 0.5f, 0, 1});
  layer.batches.push_back(image);
  StripBatch text = image;
  text.vertices.clear();
  text.texture = font->atlas();
  TextStyle style;
  style.rectMin = {0, 100};
  style.rectMax = {kWidth, 160};
  style.size = 40;
  style.color = {1, 1, 1, 1};
  style.horizontal = TextAnchorH::Center;
  style.vertical = TextAnchorV::Middle;
  font->AppendText(text, "HI", style);
  layer.batches.push_back(text);
  scene.list.ui.push_back(layer);

  const PixelImage frame = Draw(scene.list, kWidth, kHeight);
  EXPECT_TRUE(ColorNear(frame.Pixel(25, 35), {1, 0.5f, 0, 1}, 0.02f));  // the image over the cube
  EXPECT_TRUE(ColorNear(frame.Pixel(45, 35), {0, 0, 1, 1}, 0.02f));     // the cube beside it
  int white = 0, whiteOutside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = frame.Pixel(x, y);
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) (y >= 100 && y < 160 ? white : whiteOutside)++;
    }
  EXPECT_GT(white, 150) << "the glyphs of HI in their rectangle";
  EXPECT_EQ(whiteOutside, 0);
  // The H's left stem is left of the centre line, the I right of it; the gap between them is blue.
  const float centreY = 130;
  const float half = font->MeasureLine("HI", 40) * 0.5f;
  EXPECT_TRUE(ColorNear(frame.Pixel(static_cast<int>(kWidth / 2 - half + 5), static_cast<int>(centreY)),
                        Color::White(), 0.1f));
}

// A target wider than OpenGL can make fails inside the frame (an error, an incomplete target):
// what is read back then must not pass for a picture.
TEST_F(GlRender, AFrameThatFailsToDrawGivesNoPictureAndTheNextFrameDrawsAgain) {
  GLint maxRenderbuffer = 0, maxTexture = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  const int tooWide = std::max(maxRenderbuffer, maxTexture) + 1;
  Scene3D s(false);
  const PixelImage failed = Draw(s.list, tooWide, 1);
  EXPECT_EQ(failed.width, 0);
  EXPECT_TRUE(failed.rgba.empty());
  testing_support::TempDir dir;
  const std::string path = dir / "failed.png";
  EXPECT_FALSE(WritePng(failed, path));
  EXPECT_FALSE(std::filesystem::exists(path));

  const PixelImage drawn = Draw(s.list, 8, 8);
  ASSERT_EQ(drawn.width, 8);
  EXPECT_TRUE(ColorNear(drawn.Pixel(4, 4), kBackground));
}

// The suite runs once on OpenGL core and once with STRANDSAUR_GLES=1 on OpenGL ES: each run must
// really draw on the kind it names, with the 4x multisampling both APIs promise for its targets.
TEST_F(GlRender, DrawsOnTheKindOfContextAskedForWithFourSamples) {
  const bool gles = GlesAskedByEnvironment();
  EXPECT_EQ(context_->gles(), gles);
  EXPECT_EQ(renderer().gles(), gles);
  const std::string& version = context_->versionText();
  EXPECT_EQ(version.rfind(gles ? "OpenGL ES 3." : "OpenGL ", 0), 0u) << version;
  EXPECT_EQ(version.find("OpenGL ES") != std::string::npos, gles) << version;
  EXPECT_EQ(renderer().samples(), 4);
}

// Multisampling works on both kinds of context: a slanted edge gets blended pixels with four
// samples and none with one.
TEST_F(GlRender, FourSamplesSmoothASlantedEdgeAndOneLeavesItHard) {
  Scene3D scene(true);
  scene.list.view.background = Color::Black();
  scene.list.meshes.push_back(
      Item("Quad", Placement({0, 0, 0}, {0, 0, 0.5f}, {1.5f, 1.5f, 1}), Unlit(Color::White())));
  auto blended = [&](int samples) {
    renderer().SetSamples(samples);
    const PixelImage image = Draw(scene.list, kWidth, kHeight);
    int count = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (const float r = image.Pixel(x, y).r; r > 0.1f && r < 0.9f) ++count;
    return image.width == kWidth ? count : -1;
  };
  const int hard = blended(1), smooth = blended(4);
  EXPECT_EQ(renderer().samples(), 4);
  EXPECT_EQ(hard, 0);
  EXPECT_GT(smooth, 20) << "the edge is some 200 pixels long";
}

// The window has no depth of its own: the renderer's target carries the only depth buffer.
TEST_F(GlRender, TheWindowHasNoDepthBuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint type = -1;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                        &type);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(type, GL_NONE);
}

// Channels of the window's pixels more than 2 levels off the read-back `frame` (-1 when the
// window cannot be read or is not the frame's size).
int WindowPixelsUnlike(const PixelImage& frame) {
  std::vector<std::uint8_t> shown(frame.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  if (glGetError() != GL_NO_ERROR || shown.empty()) return -1;
  int differ = 0;
  for (std::size_t i = 0; i < shown.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c) differ += std::abs(shown[i + c] - frame.rgba[i + c]) > 2 ? 1 : 0;
  return differ;
}

// Presenting resolves the frame into the window itself; what the window then holds is the
// picture a read-back gives, at each sample count (one sample is read without a resolve).
TEST_F(GlRender, PresentPutsTheFrameInTheWindowAsReadBack) {
  Scene3D scene(true);
  scene.list.meshes.push_back(
      Item("Quad", Placement({0, 0, 0}, {0, 0, 0.5f}, {1.5f, 1.5f, 1}), Unlit({1, 0.5f, 0, 1})));
  const Vec2 window = context_->drawableSize();
  const int w = static_cast<int>(window.x), h = static_cast<int>(window.y);
  for (int samples : {1, 2, 4}) {
    renderer().SetSamples(samples);
    const PixelImage frame = Draw(scene.list, w, h);
    ASSERT_EQ(frame.width, w) << samples << " samples";
    renderer().Present(w, h);
    EXPECT_EQ(WindowPixelsUnlike(frame), 0) << samples << " samples";
    EXPECT_TRUE(ColorNear(renderer().ReadPixels().Pixel(w / 2, h / 2), {1, 0.5f, 0, 1}))
        << "the frame still reads back after it was presented";
  }
  renderer().SetSamples(4);
}

TEST(ScreenSamples, DenserScreensDrawTheSceneSmallerAndTakeFewerSamples) {
  struct Case {
    float dpi;
    Vec2 pixels;
    int samples;
    float scale;
    bool guessed;
  };
  const Case cases[] = {
      {96, {624, 1344}, 4, 1, false},    // a desktop monitor
      {299, {1080, 1920}, 4, 1, false},  // just below the first step
      {300, {1080, 1920}, 2, 1, false},
      // The reference phone: the scene at 300 dpi, where one sample shows seams in the course.
      {460, {1248, 2688}, 2, 300.0f / 460, false},
      {599, {1440, 3200}, 2, 300.0f / 599, false},
      {600, {1440, 3200}, 2, 0.5f, false},  // the scene at half: still 300 dpi
      {900, {1440, 3200}, 2, 0.5f, false},  // no smaller than half: 450 dpi
      {1300, {1440, 3200}, 1, 0.5f, false},
      {0, {540, 960}, 4, 1, true},                  // unknown: 200 dpi judged from 540 pixels across
      {0, {1248, 2688}, 2, 300 / 462.2222f, true},  // 462
      {0, {2688, 1248}, 2, 300 / 462.2222f, true},  // held sideways: the short side counts
      {0, {1800, 3200}, 2, 0.5f, true},             // 667
  };
  for (const Case& c : cases) {
    const ScreenSamples s = SamplesForScreen(c.dpi, c.pixels);
    EXPECT_EQ(s.samples, c.samples) << c.dpi << " dpi, " << c.pixels.x << "x" << c.pixels.y;
    EXPECT_NEAR(s.scale, c.scale, 1e-4f) << c.dpi << " dpi, " << c.pixels.x << "x" << c.pixels.y;
    EXPECT_EQ(s.guessed, c.guessed) << c.dpi << " dpi, " << c.pixels.x << "x" << c.pixels.y;
    if (!c.guessed) {
      EXPECT_EQ(s.dpi, c.dpi);
    }
  }
}

// A cube between the camera and a wall facing it, the sun slanting from the left: with the shadow
// map the cube darkens the wall to the right of it down to the ambient light; without one, or when
// the cube casts no shadow, the wall is lit alike on both sides. Run on GL and on GLES.
TEST_F(GlRender, ShadowMapDarkensWhatACasterHidesFromTheSunAndNothingElse) {
  Scene3D scene(false);
  scene.list.lighting.direction = glm::normalize(Vec3(0.5f, 0, 1));
  Surface wall;
  wall.color = Color::White();
  scene.list.meshes.push_back(Item("Quad", Placement({0, 0, 2}, {0, 0, 0}, {8, 8, 1}), wall));
  MeshItem cube = Item("Cube", Placement({0, 0, 0}), Unlit({0.2f, 0.2f, 0.2f, 1}));
  cube.castShadow = true;
  scene.list.meshes.push_back(cube);
  const Lighting& l = scene.list.lighting;
  const float ambient = (l.ambientSky.r + l.ambientGround.r) * 0.5f;
  const Vec3 shaded(1.0f, 0, 2), lit(-1.0f, 0, 2);

  struct Case {
    const char* what;
    int mapSize;
    bool casts;
    bool shadowed;
  };
  const Case cases[] = {
      {"shadow map", 1024, true, true},
      {"a smaller map", 256, true, true},
      {"no shadow map", 0, true, false},
      {"a body that casts nothing", 1024, false, false},
  };
  for (const Case& c : cases) {
    renderer().SetShadowMapSize(c.mapSize);
    scene.list.meshes[1].castShadow = c.casts;
    const PixelImage image = Draw(scene.list, kWidth, kHeight);
    gl_testing::SaveIfAsked(image,
                            std::string("shadow_") + std::to_string(c.mapSize) + (c.casts ? "" : "_none"));
    const Color inShadow = scene.At(image, shaded), inLight = scene.At(image, lit);
    EXPECT_GT(inLight.r, ambient + 0.4f) << c.what;
    if (c.shadowed) {
      // The filtered edge softens the rim only: a metre into the shadow it is whole.
      EXPECT_TRUE(ColorNear(inShadow, {ambient, ambient, ambient, 1}, 0.05f)) << c.what;
      EXPECT_EQ(renderer().stats().shadowDrawCalls, 1) << c.what;
    } else {
      EXPECT_TRUE(ColorNear(inShadow, inLight, 0.03f)) << c.what;
      EXPECT_EQ(renderer().stats().shadowDrawCalls, 0) << c.what;
    }
    // The cube's own face towards the camera is unlit and untouched either way.
    EXPECT_TRUE(ColorNear(scene.At(image, {0, 0, -0.5f}), {0.2f, 0.2f, 0.2f, 1}, 0.03f)) << c.what;
  }
  renderer().SetShadowMapSize(0);
}

// Bodies tiled to their own sizes share a draw: the texture's scale travels with each instance.
TEST_F(GlRender, ItemsWithOtherTextureScalesShareOneDrawAndEachRepeatsByItsOwn) {
  Scene3D scene(true);
  Surface once = SurfaceFromMaterial(*StripedMaterial());
  Surface twice = once;
  twice.textureScale = {2, 1};
  // Two quads 2 units wide, one above the other: the upper one shows black | white, the lower
  // black | white | black | white.
  scene.list.meshes.push_back(Item("Quad", Placement({0, 1, 0}, {0, 0, 0}, {2, 1, 1}), once));
  scene.list.meshes.push_back(Item("Quad", Placement({0, -1, 0}, {0, 0, 0}, {2, 1, 1}), twice));
  const PixelImage image = Draw(scene.list, kWidth, kHeight);
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  for (int i = 0; i < 4; ++i) {
    const float x = -0.75f + 0.5f * static_cast<float>(i);
    EXPECT_TRUE(ColorNear(scene.At(image, {x, 1, 0}), i < 2 ? Color::Black() : Color::White(), 0.02f))
        << "upper, quarter " << i;
    EXPECT_TRUE(ColorNear(scene.At(image, {x, -1, 0}), i % 2 == 0 ? Color::Black() : Color::White(), 0.02f))
        << "lower, quarter " << i;
  }
}

// Clouds cover part of the sky above the horizon, drift with time, and leave a clear sky alone.
TEST_F(GlRender, CloudsDriftAcrossTheSkyAboveTheHorizon) {
  Scene3D scene(false);
  scene.camera->transform().SetRotation(QuatFromEuler({-50, 0, 0}));  // looking up
  scene.SyncView();
  scene.list.view.clearFlags = 1;
  const PixelImage clear = Draw(scene.list, kWidth, kHeight);
  scene.list.sky.cloudCover = 0.6f;
  scene.list.sky.clouds = {1, 1, 1, 1};
  const PixelImage cloudy = Draw(scene.list, kWidth, kHeight);
  scene.list.sky.time = 120;
  const PixelImage later = Draw(scene.list, kWidth, kHeight);
  int whiter = 0, moved = 0, darker = 0;
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4) {
      const Color a = clear.Pixel(x, y), b = cloudy.Pixel(x, y), c = later.Pixel(x, y);
      if (b.r > a.r + 0.1f) ++whiter;
      if (b.r < a.r - 0.02f) ++darker;
      if (std::abs(c.r - b.r) > 0.1f) ++moved;
    }
  const int samples = (kWidth / 4) * (kHeight / 4);
  EXPECT_GT(whiter, samples / 10) << "clouds cover part of the sky";
  EXPECT_LT(whiter, samples * 9 / 10) << "and leave some of it clear";
  EXPECT_EQ(darker, 0) << "white clouds only lighten";
  EXPECT_GT(moved, samples / 20) << "two minutes later they have drifted";
}

// Below the scale 1 the scene takes a smaller target and the picture keeps the frame's size: the
// 3D scene where it was, world-space interface hidden by the scene's depth, and the screen's
// interface drawn at full size over the stretched scene (a one-pixel line stays one pixel,
// sharp), whether the frame is read back or presented into the window.
TEST_F(GlRender, AScaledSceneLiesUnderAnInterfaceDrawnAtFullSize) {
  Scene3D scene(true);
  // 32 pixels a world unit: the cube covers x 32..64, y 80..112.
  scene.list.meshes.push_back(Item("Cube", Placement({0, 0, 0}), Unlit({0, 0, 1, 1})));
  UiLayer world;
  world.worldSpace = true;
  world.sortOrder = 5;  // after the overlay in the sort, and still behind the cube
  StripBatch behind;
  behind.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, true, false, 3000};
  AppendQuad(behind, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1});
  world.batches.push_back(behind);
  scene.list.ui.push_back(world);
  UiLayer overlay;
  StripBatch line;
  line.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, false, false, 3000};
  AppendQuad(line, {10, 0, 0}, {11, 0, 0}, {11, kHeight, 0}, {10, kHeight, 0}, {0, 0, 1, 1}, {1, 1, 1, 1});
  overlay.batches.push_back(line);
  scene.list.ui.push_back(overlay);

  std::size_t fullBytes = 0;
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    renderer().SetRenderScale(scale);
    const PixelImage frame = Draw(scene.list, kWidth, kHeight);
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    gl_testing::SaveIfAsked(frame, "scaled_scene");
    EXPECT_TRUE(ColorNear(frame.Pixel(48, 96), {0, 0, 1, 1}, 0.02f)) << "the cube, over the world layer";
    EXPECT_TRUE(ColorNear(frame.Pixel(24, 96), {0, 1, 0, 1}, 0.02f)) << "the world layer beside it";
    EXPECT_TRUE(ColorNear(frame.Pixel(80, 20), kBackground, 0.02f));
    for (int y : {20, 96, 180}) {
      EXPECT_TRUE(ColorNear(frame.Pixel(10, y), {1, 1, 1, 1}, 0.02f)) << "the line at y " << y;
      EXPECT_TRUE(ColorNear(frame.Pixel(9, y), kBackground, 0.02f)) << "left of the line at y " << y;
      EXPECT_TRUE(ColorNear(frame.Pixel(11, y), kBackground, 0.02f)) << "right of the line at y " << y;
    }
    EXPECT_EQ(renderer().stats().drawCalls, 3) << "the cube, the world layer and the line";
    if (scale == 1) {
      fullBytes = renderer().targetBytes();
    } else {
      EXPECT_LT(renderer().targetBytes(), fullBytes / 2) << "a quarter of the samples, and one whole picture";
    }
  }

  // Into the window: the stretched scene and the line there as in the read-back.
  const Vec2 window = context_->drawableSize();
  const int w = static_cast<int>(window.x), h = static_cast<int>(window.y);
  const PixelImage frame = Draw(scene.list, w, h);
  renderer().Present(w, h);
  EXPECT_EQ(WindowPixelsUnlike(frame), 0);
  EXPECT_TRUE(ColorNear(frame.Pixel(10, h / 2), {1, 1, 1, 1}, 0.02f)) << "the line in the window's picture";
  renderer().SetRenderScale(1);
}
