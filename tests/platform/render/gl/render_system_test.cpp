#include "platform/render/gl/render_system.h"

#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/ground_probe.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl/lighting_components.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

using namespace platform;
using gl::PixelImage;
using gl_testing::ColorNear;
using testing_support::TestWorld;

namespace {
// Literal positions further down rely on this size: (60, 120) is the screen centre. Pixel row 0 is
// the bottom of the frame, so rows near kHeight are the top.
constexpr int kWidth = 120;
constexpr int kHeight = 240;

struct SceneFixture {
  TestWorld world;
  Camera* camera = nullptr;
  SceneFixture() {
    Input::SetScreenSize({kWidth, kHeight});
    SceneObject* o = world.Create("Main Camera");
    o->tag = "MainCamera";
    camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    camera->fieldOfView = 50;
    o->transform().SetPosition({0, 6, -10});
    o->transform().SetEulerAngles({30, 0, 0});
  }
  MeshRenderer* Body(const char* mesh, const Vec3& position, const Color& color,
                     const Vec3& scale = {1, 1, 1}) {
    SceneObject* o = world.Create(mesh);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetBuiltinMesh(mesh);
    auto m = std::make_shared<Material>("Unlit/Color");
    m->SetColor(color);
    r->SetSharedMaterial(m);
    return r;
  }
  /// An overlay canvas with an orange image of 40 x 20 in the middle of the screen and the label
  /// "88" in white on a band along the top, 60 pixels high.
  std::pair<Image*, SceneObject*> ImageAndLabel() {
    SceneObject* canvasObject = world.scene().CreateObjectWith<RectTransform>("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    SceneObject* imageObject =
        world.scene().CreateObjectWith<RectTransform>("Image", &canvasObject->transform());
    static_cast<RectTransform&>(imageObject->transform())
        .SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20});
    auto* image = imageObject->AddComponent<Image>();
    image->color = {1, 0.5f, 0, 1};
    SceneObject* textObject =
        world.scene().CreateObjectWith<RectTransform>("Label", &canvasObject->transform());
    static_cast<RectTransform&>(textObject->transform())
        .SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60});
    auto* text = textObject->AddComponent<Text>();
    text->text = "88";
    text->fontSize = 40;
    text->alignment = TextAlignment::MiddleCenter;
    text->color = {1, 1, 1, 1};
    canvas->Refresh();
    return {image, textObject};
  }
  Color At(const PixelImage& image, const Vec3& world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
};
}  // namespace

using RenderSystemDraws = gl_testing::GlTest;

TEST_F(RenderSystemDraws, TheSceneFromTheMainCameraInTheRenderPhase) {
  SceneFixture f;
  f.Body("Plane", {0, 0, 0}, {0.3f, 0.7f, 0.3f, 1});
  f.Body("Cube", {-1.5f, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
  MeshRenderer* hidden = f.Body("Cube", {1.5f, 0.5f, 0}, {0.1f, 0.1f, 0.9f, 1});
  hidden->sceneObject().SetActive(false);
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  // From here on each step of the world also draws a frame, which ReadPixels() then returns.
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });

  f.world.Step();
  const PixelImage image = renderer().ReadPixels();
  EXPECT_TRUE(ColorNear(f.At(image, {-1.5f, 0.5f, -0.5f}), {0.9f, 0.1f, 0.1f, 1}));
  // The line of sight through the inactive cube's front face goes on to reach y = 0 at about
  // (1.64, 0, 0.36), so the green of the plane is expected there.
  EXPECT_TRUE(ColorNear(f.At(image, {1.5f, 0.5f, -0.5f}), {0.3f, 0.7f, 0.3f, 1}))
      << "an inactive body is not drawn";
  // With a 50 degree field of view the top rows look only about 5 degrees below the horizontal.
  // They would meet y = 0 more than 50 units past the origin, beyond the plane's far edge, so the
  // clear colour shows.
  EXPECT_TRUE(ColorNear(image.Pixel(kWidth / 2, kHeight - 2), {0.2f, 0.2f, 0.2f, 1}));

  // A layer the camera's culling mask leaves out is not drawn.
  MeshRenderer* culled = f.Body("Cube", {0, 0.5f, 2}, {1, 1, 1, 1});
  culled->sceneObject().SetLayer(5);
  // Clears bit 5 alone, so the plane, which stays on its own layer, is still drawn and shows where
  // the cube would be.
  f.camera->cullingMask = ~(1 << 5);
  f.world.Step();
  EXPECT_TRUE(ColorNear(f.At(renderer().ReadPixels(), {0, 0.5f, 1.5f}), {0.3f, 0.7f, 0.3f, 1}));
  // -1 has every bit set, so layer 5 is visible again and the same pixel must now turn white.
  f.camera->cullingMask = -1;
  f.world.Step();
  EXPECT_TRUE(ColorNear(f.At(renderer().ReadPixels(), {0, 0.5f, 1.5f}), {1, 1, 1, 1}));

  // The camera's clear mode and the material's colour are read afresh every frame.
  f.camera->clearFlags = CameraClearFlags::Skybox;
  hidden->sceneObject().SetActive(true);
  f.world.Step();
  const PixelImage sky = renderer().ReadPixels();
  EXPECT_TRUE(ColorNear(f.At(sky, {1.5f, 0.5f, -0.5f}), {0.1f, 0.1f, 0.9f, 1}));
  // It is enough here that the clear colour is gone; the gradient's own colours are checked in the
  // renderer's tests.
  EXPECT_FALSE(ColorNear(sky.Pixel(kWidth / 2, kHeight - 2), {0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(RenderSystemDraws, BlobShadowUnderABodyThatAsksForOneAndFadesWithHeight) {
  SceneFixture f;
  f.Body("Plane", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
  MeshRenderer* low = f.Body("Sphere", {-1.5f, 0.6f, 0}, {1, 1, 0, 1});
  MeshRenderer* high = f.Body("Sphere", {1.5f, 3.5f, 0}, {1, 1, 0, 1});
  MeshRenderer* none = f.Body("Sphere", {0, 0.6f, 2.5f}, {1, 1, 0, 1});
  low->castShadow = true;
  high->castShadow = true;
  (void)none;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  // No ground probe is set yet and nothing in this scene has a collider, but the spots are still
  // expected on the plane at y = 0.
  f.world.Step();
  const PixelImage image = renderer().ReadPixels();
  gl_testing::SaveIfAsked(image, "blob_shadows");
  // Points on the ground beside each sphere, inside the spot's radius but not behind the body
  // as the camera sees it (in front of it, towards the camera).
  const Color bare = f.At(image, {0, 0, -2.5f});
  // The line of sight to this point passes about 0.69 units from the low sphere's centre, so the
  // pixel shows the ground and not the sphere.
  const Color underLow = f.At(image, {-1.5f, 0, -0.35f});
  const Color underHigh = f.At(image, {1.5f, 0, -0.35f});
  // The same 0.35 in front of its sphere as the samples above, so the only difference from the low
  // sphere that matters is that castShadow was not set.
  const Color besideNone = f.At(image, {0, 0, 2.5f - 0.35f});
  EXPECT_TRUE(ColorNear(bare, {0.8f, 0.8f, 0.8f, 1}));
  EXPECT_LT(underLow.r, bare.r - 0.08f);
  EXPECT_LT(underLow.r, underHigh.r) << "a higher body casts a fainter shadow";
  EXPECT_LT(underHigh.r, bare.r - 0.01f);
  EXPECT_TRUE(ColorNear(besideNone, bare, 0.01f));

  // A probe that finds no ground under a point removes the shadow there.
  system.groundProbe = [](const Vec3& p) -> std::optional<float> {
    // Separates the two casters by side: the low one at x = -1.5 gets no ground and loses its
    // shadow, while the high one at x = 1.5 still has ground at 0.
    if (p.x < 0) return std::nullopt;
    return 0.0f;
  };
  f.world.Step();
  EXPECT_TRUE(ColorNear(f.At(renderer().ReadPixels(), {-1.5f, 0, -0.35f}), bare, 0.01f));
}

// With the renderer's shadow map the body's shadow falls where the sun puts it, on a lit ground,
// and no blob is drawn; without the map the blob comes back.
TEST_F(RenderSystemDraws, TheShadowMapTakesTheBlobShadowsPlaceWhileTheRendererKeepsOne) {
  SceneFixture f;
  MeshRenderer* ground = f.Body("Plane", {0, 0, 0}, {0.8f, 0.8f, 0.8f, 1}, {2, 1, 2});
  auto lit = std::make_shared<Material>("Standard");
  lit->SetColor({0.8f, 0.8f, 0.8f, 1});
  ground->SetSharedMaterial(lit);
  f.Body("Sphere", {-1.5f, 0.6f, 0}, {1, 1, 0, 1})->castShadow = true;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  // The sun behind the body, shining towards the camera: the shadow lies in front of it.
  system.settings.lighting.direction = glm::normalize(Vec3(0, -0.6f, -0.8f));
  system.settings.lighting.fog = false;
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  auto blobs = [&] {
    int n = 0;
    for (const gl::StripBatch& b : system.lastDrawList().strips)
      if (b.texture && b.texture->name == "BlobShadow") ++n;
    return n;
  };
  const Vec3 shadowed{-1.5f, 0, -0.8f}, bare{1.5f, 0, -0.8f};

  renderer().SetShadowMapSize(1024);
  f.world.Step();
  const PixelImage mapped = renderer().ReadPixels();
  gl_testing::SaveIfAsked(mapped, "shadow_map_scene");
  EXPECT_EQ(blobs(), 0);
  EXPECT_GT(renderer().stats().shadowDrawCalls, 0);
  EXPECT_LT(f.At(mapped, shadowed).r, f.At(mapped, bare).r - 0.15f);

  renderer().SetShadowMapSize(0);
  f.world.Step();
  EXPECT_EQ(blobs(), 1);
  EXPECT_EQ(renderer().stats().shadowDrawCalls, 0);
}

TEST_F(RenderSystemDraws, TrailsAndLinesAsCameraFacingStrips) {
  SceneFixture f;
  SceneObject* o = f.world.Create("Line");
  auto* line = o->AddComponent<LineRenderer>();
  line->positions = {{-2, 1, 0}, {2, 1, 0}};
  // The strip reaches 0.3 to either side of its centre line at y = 1, so the sample at y = 1 is
  // inside it and the one at y = 2 well outside.
  line->startWidth = line->endWidth = 0.6f;
  line->startColor = line->endColor = {0, 1, 1, 1};
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage image = renderer().ReadPixels();
  EXPECT_TRUE(ColorNear(f.At(image, {0, 1, 0}), {0, 1, 1, 1}));
  EXPECT_TRUE(ColorNear(f.At(image, {0, 2, 0}), {0.2f, 0.2f, 0.2f, 1}));
}

TEST_F(RenderSystemDraws, InterfaceImageAndTextOverTheThreeDimensionalView) {
  SceneFixture f;
  f.Body("Cube", {0, 1, 0}, {0, 0, 1, 1}, {3, 3, 3});
  auto [image, textObject] = f.ImageAndLabel();
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage frame = renderer().ReadPixels();
  gl_testing::SaveIfAsked(frame, "interface");

  // The image covers the middle of the screen, in front of the cube; the cube shows around it.
  EXPECT_TRUE(ColorNear(frame.Pixel(kWidth / 2, kHeight / 2), {1, 0.5f, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(frame.Pixel(kWidth / 2 + 25, kHeight / 2), {0, 0, 1, 1}, 0.02f));
  int inBand = 0, elsewhere = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = frame.Pixel(x, y);
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) (y >= kHeight - 60 ? inBand : elsewhere)++;
    }
  EXPECT_GT(inBand, 100) << "the label's glyphs in its band";
  EXPECT_EQ(elsewhere, 0);

  // The open text keyboard shows its field over everything, across the middle of the screen.
  auto keyboard = Keyboard::Open(f.world.scene(), "");
  f.world.Step();
  const PixelImage typing = renderer().ReadPixels();
  gl_testing::SaveIfAsked(typing, "keyboard");
  EXPECT_LT(typing.Pixel(kWidth / 2, kHeight / 2).r, 0.5f) << "the band darkens the image under it";
  keyboard->Cancel();
  Keyboard::Reset();
  f.world.Step();
  EXPECT_TRUE(ColorNear(renderer().ReadPixels().Pixel(kWidth / 2, kHeight / 2), {1, 0.5f, 0, 1}, 0.02f));

  // Folded flat, as the colour bar folds away, the label goes with it.
  textObject->transform().SetLocalScale({1, 0, 1});
  f.world.Step();
  const PixelImage folded = renderer().ReadPixels();
  int white = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (const Color c = folded.Pixel(x, y); c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
  EXPECT_EQ(white, 0) << "no glyph of a label scaled flat";
  textObject->transform().SetLocalScale({1, 1, 1});
  f.world.Step();

  // Hidden with its object, the label is gone.
  textObject->SetActive(false);
  f.world.Step();
  EXPECT_TRUE(
      ColorNear(renderer().ReadPixels().Pixel(kWidth / 2, kHeight - 30), {0.2f, 0.2f, 0.2f, 1}, 0.02f));
}

// Once the renderer has the interface's atlas, its CPU copy goes; the interface draws on the
// same, the atlas is made whole again when a picture changes, and a renderer that never had it
// gets it made afresh.
TEST_F(RenderSystemDraws, TheInterfaceAtlasLivesOnTheGpuAloneOnceUploaded) {
  SceneFixture f;
  auto [image, textObject] = f.ImageAndLabel();
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  auto whiteInBand = [](const PixelImage& frame) {
    int white = 0;
    for (int y = kHeight - 60; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (const Color c = frame.Pixel(x, y); c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
    return white;
  };
  f.world.Step();
  const int glyphs = whiteInBand(renderer().ReadPixels());
  ASSERT_GT(glyphs, 100);
  ASSERT_LT(glyphs, kWidth * 60 / 3) << "glyphs, not their boxes";
  f.world.Step();
  ASSERT_TRUE(system.interfaceAtlas().texture());
  EXPECT_FALSE(system.interfaceAtlas().texture()->hasPixels());
  const PixelImage later = renderer().ReadPixels();
  EXPECT_TRUE(ColorNear(later.Pixel(kWidth / 2, kHeight / 2), {1, 0.5f, 0, 1}, 0.02f));
  EXPECT_EQ(whiteInBand(later), glyphs);

  // A new picture for the image: the atlas is made again, with pixels until the next frame.
  auto red = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
  image->sprite = Sprite::Whole(red);
  image->color = {1, 1, 1, 1};
  f.world.Step();
  EXPECT_TRUE(ColorNear(renderer().ReadPixels().Pixel(kWidth / 2, kHeight / 2), {1, 0, 0, 1}, 0.02f));
  f.world.Step();
  EXPECT_FALSE(system.interfaceAtlas().texture()->hasPixels());

  // Another renderer on the same context never saw the atlas.
  auto second = gl::GlRenderer::Create();
  ASSERT_TRUE(second);
  system.Attach(second.get(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage fresh = second->ReadPixels();
  EXPECT_TRUE(ColorNear(fresh.Pixel(kWidth / 2, kHeight / 2), {1, 0, 0, 1}, 0.02f));
  EXPECT_EQ(whiteInBand(fresh), glyphs);
  system.Attach(nullptr, nullptr);
}

TEST_F(RenderSystemDraws, WorldTextShowsANameAtItsPlaceInTheScene) {
  SceneFixture f;
  SceneObject* o = f.world.Create("Name");
  o->transform().SetPosition({0, 2, 0});
  auto* name = o->AddComponent<WorldText>();
  name->text = "REX";
  name->fontSize = 1.2f;
  name->color = {1, 1, 0, 1};
  name->faceCamera = true;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage frame = renderer().ReadPixels();
  gl_testing::SaveIfAsked(frame, "world_text");
  const Vec3 centre = f.camera->WorldToScreenPoint({0, 2, 0});
  // Projecting a point 1.5 units higher turns that distance into pixels at the name's depth, so
  // the limit follows the camera instead of being a fixed number of rows.
  const Vec3 aside = f.camera->WorldToScreenPoint({0, 2 + 1.5f, 0});
  int near = 0, far = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = frame.Pixel(x, y);
      // The blue limit alone would let the 0.2 grey background through; the red and green limits
      // keep it out.
      if (c.r > 0.8f && c.g > 0.8f && c.b < 0.3f) {
        // Only the distance in rows counts, so the name may be of any width.
        const bool inside = std::abs(static_cast<float>(y) - centre.y) < std::abs(aside.y - centre.y);
        (inside ? near : far)++;
      }
    }
  EXPECT_GT(near, 40);
  EXPECT_EQ(far, 0);
}

TEST_F(RenderSystemDraws, ParticleSystemsOneBatchEachAtTheirPlaceUnlessTheirRendererIsOff) {
  SceneFixture f;
  auto makeSystem = [&](const Vec3& at, const Color& color) {
    SceneObject* o = f.world.Create("Sparks");
    o->transform().SetPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    // With automatic play off, the particles present are the 20 from Emit(), which the vertex
    // count at the end relies on.
    ps->playOnAwake = false;
    // Without speed the particles stay within the small 0.05 radius around the object, and at size
    // 0.8 they cover the pixel sampled at its position.
    ps->startSpeed = MinMaxFloat(0);
    ps->startSize = MinMaxFloat(0.8f);
    ps->startColor = color;
    ps->shape.radius = 0.05f;
    ps->Emit(20);
    return ps;
  };
  makeSystem({-1.2f, 1, 0}, {0, 1, 0, 1});
  ParticleSystem* off = makeSystem({1.2f, 1, 0}, {1, 0, 1, 1});
  // The first system has no renderer component and is still expected to draw; what hides this one
  // is a component that is present but disabled.
  auto* offRenderer = off->sceneObject().AddComponent<ParticleSystemRenderer>();
  offRenderer->SetEnabled(false);
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage image = renderer().ReadPixels();
  gl_testing::SaveIfAsked(image, "particles");
  const Color on = f.At(image, {-1.2f, 1, 0});
  EXPECT_GT(on.g, 0.8f);
  EXPECT_LT(on.r, 0.3f);
  EXPECT_TRUE(ColorNear(f.At(image, {1.2f, 1, 0}), {0.2f, 0.2f, 0.2f, 1}, 0.02f));
  std::size_t particleBatches = 0;
  // Each particle is two triangles, so 20 particles make 120 vertices. The disabled system also
  // holds 20 and would raise the count to 2 if it were drawn.
  for (const auto& s : system.lastDrawList().strips) particleBatches += s.vertices.size() == 20 * 6 ? 1 : 0;
  EXPECT_EQ(particleBatches, 1u);
}

TEST_F(RenderSystemDraws, LightAndEnvironmentComponentsSetTheLook) {
  SceneFixture f;
  f.camera->transform().SetPosition({0, 0, -6});
  f.camera->transform().SetEulerAngles({0, 0, 0});
  MeshRenderer* wall = f.Body("Quad", {0, 0, 0}, {1, 1, 1, 1}, {4, 4, 1});
  auto lit = std::make_shared<Material>("Standard");
  // Replaces the unlit material from Body(), which would show the same white whatever the light
  // does.
  wall->SetSharedMaterial(lit);
  SceneObject* sun = f.world.Create("Sun");
  auto* light = sun->AddComponent<Light>();
  light->color = {1, 1, 1, 1};
  light->intensity = 0.5f;
  auto* environment = sun->AddComponent<RenderEnvironment>();
  // Equal sky and ground colours make the ambient part the same for any surface direction, so the
  // expected values are plain sums.
  environment->ambientSky = environment->ambientGround = {0.2f, 0.1f, 0, 1};
  environment->fog = false;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });

  sun->transform().SetEulerAngles({0, 0, 0});  // shining along +Z, onto the wall's face
  f.world.Step();
  // Ambient plus the full light on a white wall: 0.2 + 0.5, 0.1 + 0.5 and 0 + 0.5.
  EXPECT_TRUE(ColorNear(f.At(renderer().ReadPixels(), {0, 0, 0}), {0.7f, 0.6f, 0.5f, 1}));
  sun->transform().SetEulerAngles({0, 180, 0});  // from behind the wall: the ambient alone
  f.world.Step();
  EXPECT_TRUE(ColorNear(f.At(renderer().ReadPixels(), {0, 0, 0}), {0.2f, 0.1f, 0, 1}));
}

TEST_F(RenderSystemDraws, BlobShadowsLieOnTheColliderBelowTheBody) {
  SceneFixture f;
  // The ledge has a collider but no mesh, so the height of the spot can come only from the physics
  // query.
  SceneObject* ledge = f.world.Create("Ledge");
  ledge->transform().SetPosition({-2, 1, 0});
  ledge->AddComponent<BoxCollider>()->size = {2, 0.2f, 2};  // top at y = 1.1
  MeshRenderer* over = f.Body("Sphere", {-2, 2, 0}, {1, 1, 0, 1});
  MeshRenderer* beside = f.Body("Sphere", {2, 2, 0}, {1, 1, 0, 1});  // nothing solid under it
  over->castShadow = beside->castShadow = true;
  over->sceneObject().AddComponent<SphereCollider>()->radius = 0.5f;  // its own collider is passed by
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  PhysicsWorld& physics = f.world.scene().System<PhysicsWorld>();
  // The probe holds the physics world by reference and is kept by the render system, so both have
  // to live equally long; here they belong to the same scene.
  system.groundProbe = [&physics](const Vec3& p) {
    return GroundHeightBelow(physics, p, RenderSystem::kShadowProbeDistance);
  };
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  // Points into the system's own draw list, so it must be used before another step draws a new
  // frame.
  const gl::StripBatch* shadows = nullptr;
  for (const auto& s : system.lastDrawList().strips)
    if (s.state.renderQueue == 2450) shadows = &s;
  ASSERT_NE(shadows, nullptr);
  ASSERT_EQ(shadows->vertices.size(), 6u) << "one spot: the body over the ledge";
  for (const auto& v : shadows->vertices) {
    // The tolerance excludes the other heights a wrong probe could give: 0 for flat ground, and
    // 1.5 or 2.5 for the bottom and top of the body's own collider.
    EXPECT_NEAR(v.position.y, 1.1f, 0.05f);
    EXPECT_LT(v.position.x, 0.0f);
  }
}

TEST_F(RenderSystemDraws, SlicedImagesKeepTheirBordersAndFilledImagesShowTheirFraction) {
  SceneFixture f;
  f.camera->backgroundColor = {0, 0, 0, 1};
  // 30 x 30 texels: a red frame 10 texels wide around a green middle.
  auto texture = std::make_shared<Texture>(30, 30, Color{1, 0, 0, 1});
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) texture->SetPixel(x, y, {0, 1, 0, 1});
  texture->filterMode = FilterMode::Point;
  auto sprite = Sprite::Whole(texture);
  // Sliced, the red frame keeps its 10 pixels on each side and only the green middle stretches.
  // Simple, 30 texels spread over 90 pixels make each texel 3 pixels wide, so the red frame is 30
  // pixels wide at the left and right.
  sprite->border = {10, 10, 10, 10};
  SceneObject* canvasObject = f.world.scene().CreateObjectWith<RectTransform>("Canvas");
  auto* canvas = canvasObject->AddComponent<Canvas>();
  auto addImage = [&](const char* name, Vec2 position, ImageType type) {
    SceneObject* o = f.world.scene().CreateObjectWith<RectTransform>(name, &canvasObject->transform());
    // Bottom-left anchored, 90 x 60 pixels (scale factor 1).
    static_cast<RectTransform&>(o->transform()).SetLayout({0, 0}, {0, 0}, {0, 0}, position, {90, 60});
    auto* image = o->AddComponent<Image>();
    image->sprite = AssetRef<Sprite>(sprite);
    image->type = type;
    return image;
  };
  // The three 90 x 60 boxes take rows 10 to 69, 100 to 159 and 170 to 229, so none overlaps
  // another.
  addImage("Sliced", {10, 10}, ImageType::Sliced);
  addImage("Simple", {10, 100}, ImageType::Simple);
  Image* filled = addImage("Filled", {10, 170}, ImageType::Filled);
  filled->fillMethod = ImageFillMethod::Horizontal;
  // Cuts the image off at x = 55 without squeezing it. Forty pixels in is texel 40 / 3 = 13, which
  // is green; the whole sprite squeezed into 45 pixels would show texel 27 there, which is red.
  filled->fillAmount = 0.5f;
  canvas->Refresh();
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage image = renderer().ReadPixels();
  gl_testing::SaveIfAsked(image, "images");
  // 15 pixels in: past the 10-pixel border when sliced, still in the stretched frame when simple.
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 15, 10 + 30), {0, 1, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 5, 10 + 30), {1, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 85, 10 + 30), {1, 0, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 15, 100 + 30), {1, 0, 0, 1}, 0.02f));
  // Half filled from the left: the left part drawn as the sprite's left, the right part empty.
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 40, 170 + 30), {0, 1, 0, 1}, 0.02f));
  EXPECT_TRUE(ColorNear(image.Pixel(10 + 60, 170 + 30), {0, 0, 0, 1}, 0.02f));

  // A quarter of a radial fill, alone on the screen: clockwise from the top, so the top-right
  // quarter only.
  for (const Transform* child : canvasObject->transform().children()) child->sceneObject().SetActive(false);
  Image* radial = addImage("Radial", {35, 95}, ImageType::Filled);
  // The pivot is the bottom-left corner, so resizing leaves that corner at (35, 95). The box then
  // spans x 35 to 85 and y 95 to 145, centred on (60, 120), and the samples below lie in its
  // quarters.
  static_cast<RectTransform&>(radial->transform()).SetSizeDelta({50, 50});
  radial->sprite = {};
  radial->color = {0, 0, 1, 1};
  radial->fillMethod = ImageFillMethod::Radial360;
  // A quarter of the full circle is a 90 degree sweep.
  radial->fillAmount = 0.25f;
  f.world.Step();
  const PixelImage quarter = renderer().ReadPixels();
  EXPECT_TRUE(ColorNear(quarter.Pixel(35 + 40, 95 + 40), {0, 0, 1, 1}, 0.02f));  // top right
  EXPECT_TRUE(ColorNear(quarter.Pixel(35 + 10, 95 + 40), {0, 0, 0, 1}, 0.02f));  // top left
  EXPECT_TRUE(ColorNear(quarter.Pixel(35 + 40, 95 + 10), {0, 0, 0, 1}, 0.02f));  // bottom right
}

TEST(RenderSystem, AnObjectDestroyedThisFrameNeitherDrawsNorLights) {
  SceneFixture f;
  MeshRenderer* doomed = f.Body("Cube", {0, 0, 0}, {1, 0, 0, 1});
  // 0.25 and 0.75 have exact float values, so the intensities can be compared with EXPECT_EQ.
  doomed->sceneObject().AddComponent<Light>()->intensity = 0.25f;
  f.world.Create("Sun")->AddComponent<Light>()->intensity = 0.75f;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  gl::DrawList list;
  system.BuildDrawList(list, f.camera, {kWidth, kHeight});
  EXPECT_EQ(list.meshes.size(), 1u);
  EXPECT_EQ(list.lighting.intensity, 0.25f) << "the first light in scene order";

  f.world.scene().Destroy(&doomed->sceneObject());  // marked now, freed at the end of the frame
  // Passes the list that the first call filled, so this also requires a build to replace earlier
  // contents and not add to them.
  system.BuildDrawList(list, f.camera, {kWidth, kHeight});
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.lighting.intensity, 0.75f) << "the next light";
}

// A level of floors tiled with materials of their own, a thousand times over: the surfaces kept
// for the materials that are gone do not pile up.
TEST(RenderSystem, SurfacesOfMaterialsThatAreGoneDoNotPileUpLevelAfterLevel) {
  SceneFixture f;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  gl::DrawList list;
  std::size_t most = 0;
  for (int level = 0; level < 1000; ++level) {
    std::vector<MeshRenderer*> floors;
    for (int i = 0; i < 8; ++i) floors.push_back(f.Body("Cube", {0, 0, static_cast<float>(i)}, {1, 1, 1, 1}));
    for (MeshRenderer* r : floors) r->material()->SetMainTextureScale({1, static_cast<float>(level)});
    system.BuildDrawList(list, f.camera, {kWidth, kHeight});
    for (MeshRenderer* r : floors) f.world.scene().Destroy(&r->sceneObject());
    f.world.Step();
    most = std::max(most, system.cachedSurfaces());
  }
  EXPECT_LE(most, 600u) << "8000 materials came and went";
}

// The interface pass draws from the list the frame's ray casts built, yet shows what the later
// updates did: a moved image where it went, its colour as now, a destroyed image not at all.
TEST(RenderSystem, InterfacePassSharesTheRayCastListAndShowsLaterChanges) {
  // `change` is a plain function pointer, so the lambdas below cannot capture and get the world
  // and both images as arguments. `vertices` counts 6 for each image drawn, and `lo` and `hi`
  // bound all of them together.
  struct Case {
    const char* label;
    void (*change)(TestWorld&, Image& a, Image& b);
    std::size_t vertices;
    Vec2 lo, hi;  // screen pixels, both images 20x20 at the screen centre (60, 120) at first
    Color color;
  };
  const Color white = Color::White();
  const Case cases[] = {
      {"nothing changed", [](TestWorld&, Image&, Image&) {}, 12, {50, 110}, {70, 130}, white},
      {"moved",
       [](TestWorld&, Image& a, Image&) {
         // Moves A to x 20 to 40 and y 160 to 180 while B stays at 50 to 70 and 110 to 130, which
         // gives the joint bounds (20, 110) to (70, 180).
         a.rectTransform()->SetAnchoredPosition({-30, 50});
       },
       12,
       {20, 110},
       {70, 180},
       white},
      {"recoloured",
       [](TestWorld&, Image& a, Image& b) {
         // Both images change because the loop below compares every vertex with the one expected
         // colour.
         a.color = b.color = {0, 1, 0, 1};
       },
       12,
       {50, 110},
       {70, 130},
       {0, 1, 0, 1}},
      {"one destroyed",
       [](TestWorld& w, Image&, Image& b) { w.scene().Destroy(&b); },
       6,
       {50, 110},
       {70, 130},
       white},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so that no moved or destroyed image carries over into the next.
    SceneFixture f;
    SceneObject* canvasObject = f.world.scene().CreateObjectWith<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto image = [&](const char* name) {
      SceneObject* o = f.world.scene().CreateObjectWith<RectTransform>(name, &canvasObject->transform());
      auto* rt = static_cast<RectTransform*>(&o->transform());
      rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
      return o->AddComponent<Image>();
    };
    Image* a = image("A");
    Image* b = image("B");
    f.world.Step();
    Input::PushPointer({PointerPhase::Down, {60, 120}});  // the frame's ray cast builds the list
    f.world.Step();
    c.change(f.world, *a, *b);  // as a later update would
    gl::DrawList list;
    // Passes no camera, since only the interface layers are looked at.
    f.world.scene().System<RenderSystem>().BuildDrawList(list, nullptr, {kWidth, kHeight});

    // Starts inside out so that the first vertex sets both corners. If nothing were drawn the
    // bounds would stay at these values and the checks would fail.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    std::size_t vertices = 0;
    for (const gl::UiLayer& layer : list.ui)
      for (const gl::StripBatch& batch : layer.batches)
        for (const gl::StripVertex& v : batch.vertices) {
          // Vertices are stored in the layer's own space; its model matrix brings them to the
          // screen pixels that the cases are written in.
          const Vec2 p(layer.model * Vec4(v.position, 1));
          lo = glm::min(lo, p);
          hi = glm::max(hi, p);
          EXPECT_TRUE(ColorNear(v.color, c.color, 1e-3f)) << c.label;
          ++vertices;
        }
    EXPECT_EQ(vertices, c.vertices) << c.label;
    EXPECT_NEAR(glm::distance(lo, c.lo), 0, 1e-3f) << c.label;
    EXPECT_NEAR(glm::distance(hi, c.hi), 0, 1e-3f) << c.label;
  }
}

TEST_F(RenderSystemDraws, PlayingParticleSystemsDrawWithoutAllocatingOnceWarm) {
  // Steady streams in each strip mode: after a second the batches' vertex buffers are the
  // size the streams need, and the frames from then on reuse them.
  SceneFixture f;
  const ParticleRenderMode modes[] = {ParticleRenderMode::Billboard, ParticleRenderMode::StretchedBillboard,
                                      ParticleRenderMode::HorizontalBillboard};
  float x = -2;
  for (ParticleRenderMode mode : modes) {
    SceneObject* o = f.world.Create("Stream");
    o->transform().SetPosition({x, 1, 0});
    x += 2;
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->startLifetime = MinMaxFloat(0.75f);  // a steady count: a new peak may well allocate
    ps->startSpeed = MinMaxFloat(1, 2);
    ps->startSize = MinMaxFloat(0.2f);
    // At 60 a second and 0.75 seconds of life, each stream levels off at about 45 particles, well
    // above the 20 required at the end.
    ps->emission.rateOverTime = 60;
    o->AddComponent<ParticleSystemRenderer>()->renderMode = mode;
  }
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  // One second of steps is longer than a particle lives, so births and deaths balance before
  // counting starts.
  f.world.Step(60);

  testing_support::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) f.world.Step();
  // Stopped before the checks so that their own allocations are not counted.
  counter.Stop();

  EXPECT_EQ(counter.count(), 0u) << "sizes: " << counter.Sizes();
  std::size_t particleBatches = 0;
  // At least 120 vertices means 20 or more particles in a batch, so a stream that drew nothing
  // cannot pass as one that allocated nothing.
  for (const auto& s : system.lastDrawList().strips) particleBatches += s.vertices.size() >= 6 * 20 ? 1 : 0;
  EXPECT_EQ(particleBatches, 3u) << "every stream was drawn";
}

// What the camera cannot see makes no draw: bodies out of the view's volume, their shadows
// judged on their own (a body above the view still shadows the ground in it), particle systems
// wholly out of view. The camera looks down 30 degrees from (0, 6, -10).
TEST(RenderSystem, LeavesOutWhatTheCameraCannotSee) {
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 scale;
    bool drawn;
    bool shadow;
  };
  const Case cases[] = {
      {"in front", {0, 0.5f, 0}, {1, 1, 1}, true, true},
      {"behind the camera", {0, 0.5f, -20}, {1, 1, 1}, false, false},
      {"far to the side", {40, 0.5f, 0}, {1, 1, 1}, false, false},
      {"beyond the far plane", {0, 0.5f, 1100}, {1, 1, 1}, false, false},
      {"centre outside, reaching in", {-40, 0.5f, 5}, {84, 1, 1}, true, true},
      {"above the view, its shadow in it", {0, 5, 10}, {1, 1, 1}, false, true},
  };
  for (const Case& c : cases) {
    SceneFixture f;
    f.Body("Cube", c.position, {1, 0, 0, 1}, c.scale)->castShadow = true;
    RenderSystem& system = f.world.scene().System<RenderSystem>();
    gl::DrawList list;
    system.BuildDrawList(list, f.camera, {kWidth, kHeight});
    EXPECT_EQ(list.meshes.size(), c.drawn ? 1u : 0u) << c.what;
    EXPECT_EQ(system.culled(), c.drawn ? 0 : 1) << c.what;
    EXPECT_EQ(list.strips.size(), c.shadow ? 1u : 0u) << c.what << ": its shadow";
  }
  for (const Case& c : {Case{"in front", {0, 1, 0}, {1, 1, 1}, true, false},
                        Case{"behind the camera", {0, 1, -30}, {1, 1, 1}, false, false}}) {
    SceneFixture f;
    SceneObject* o = f.world.Create("Sparks");
    o->transform().SetPosition(c.position);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeed = MinMaxFloat(0);
    ps->shape.radius = 0.5f;
    ps->Emit(10);
    gl::DrawList list;
    f.world.scene().System<RenderSystem>().BuildDrawList(list, f.camera, {kWidth, kHeight});
    EXPECT_EQ(list.strips.size(), c.drawn ? 1u : 0u) << "particles " << c.what;
  }
}

// A looping stream the camera turns away from is paused; turned back, the camera sees it caught
// up, as it would look had it never stopped: the picture matches one of a scene that drew
// nothing while the camera was away (so paused nothing), within the pixel tests' tolerance.
TEST_F(RenderSystemDraws, AnEmitterBackInViewLooksAsIfItHadNeverPaused) {
  struct Case {
    const char* what;
    const char* picture;
    ParticleSimulationSpace space;
    float gravity;
    float awaySeconds;
  } cases[] = {{"local, away longer than a lifetime", "local", ParticleSimulationSpace::Local, 0, 2.5f},
               {"world, falling, away a moment", "world", ParticleSimulationSpace::World, 0.3f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = [&](bool drawWhileAway, bool& wasPaused) {
      SceneFixture f;
      SceneObject* o = f.world.Create("Fountain");
      o->transform().SetPosition({0, 1, 0});
      o->transform().SetEulerAngles({-60, 0, 0});
      auto* ps = o->AddComponent<ParticleSystem>();
      ps->simulationSpace = c.space;
      ps->gravityModifier = c.gravity;
      ps->shape.enabled = false;  // every particle on one path: the two runs draw the same
      ps->startLifetime = 1.5f;
      ps->startSpeed = 2;
      ps->startSize = 0.4f;
      ps->startColor = {1, 0.6f, 0.1f, 1};
      ps->emission.rateOverTime = 60;
      ps->colorOverLifetime.enabled = true;
      ps->colorOverLifetime.color.colorKeys = {{Color(1, 1, 1), 0}, {Color(0.2f, 0.4f, 1), 1}};
      RenderSystem& system = f.world.scene().System<RenderSystem>();
      f.world.Step(30);
      f.camera->transform().SetEulerAngles({30, 180, 0});
      if (drawWhileAway) system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
      f.world.Step(static_cast<int>(c.awaySeconds * 60));
      wasPaused = ps->isOutOfSight();
      f.camera->transform().SetEulerAngles({30, 0, 0});
      system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
      f.world.Step();
      return renderer().ReadPixels();
    };
    bool culledPaused = false, referencePaused = true;
    const PixelImage culled = run(true, culledPaused);
    const PixelImage reference = run(false, referencePaused);
    gl_testing::SaveIfAsked(culled, std::string("particles_back_in_view_") + c.picture);
    gl_testing::SaveIfAsked(reference, std::string("particles_never_paused_") + c.picture);
    EXPECT_TRUE(culledPaused) << "out of sight, the emitter paused";
    EXPECT_FALSE(referencePaused);
    // The pixel tests' tolerance: 0.04 a channel, but for one pixel in a thousand that may be
    // off by up to 0.2 (here where a steady stream's births fall a fraction of a frame apart).
    int lit = 0, off = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Color a = culled.Pixel(x, y), b = reference.Pixel(x, y);
        if (!ColorNear(b, {0.2f, 0.2f, 0.2f, 1}, 0.02f)) ++lit;
        if (!ColorNear(a, b)) ++off;
        if (!ColorNear(a, b, 0.2f)) ++wrong;
      }
    EXPECT_GT(lit, 200) << "the stream is in the picture";
    EXPECT_LE(off, kWidth * kHeight / 1000) << "pixels beyond the tolerance";
    EXPECT_EQ(wrong, 0) << "pixels far off";
  }
}

// Standing bodies are judged a run at a time, from boxes kept across frames: whatever changes
// about one of them after the first frame, the second frame draws what a fresh look would.
TEST(RenderSystem, KeptBoxesOfStandingBodiesFollowEveryChange) {
  static constexpr int kHiddenLayer = 5;
  struct Case {
    const char* what;
    void (*change)(std::vector<MeshRenderer*>& row);
    std::size_t drawn;  // of the row, on the second frame
    int culled;         // of the row, on the second frame
  };
  const Case cases[] = {
      {"nothing changes", [](std::vector<MeshRenderer*>&) {}, 0, 20},
      {"one moves into view",
       [](std::vector<MeshRenderer*>& row) {
         row[7]->transform().SetPosition({0, 0.5f, 0});
       },
       1, 19},
      {"its parent moves it into view",
       [](std::vector<MeshRenderer*>& row) {
         row[3]->transform().SetParent(&row[4]->transform(), true);
         row[4]->transform().SetPosition({0, 0.5f, 0});
       },
       2, 18},
      {"one grows into view",
       [](std::vector<MeshRenderer*>& row) {
         row[10]->transform().SetLocalScale({1, 1, 90});
       },
       1, 19},
      {"one takes a mesh that reaches into view",
       [](std::vector<MeshRenderer*>& row) { row[5]->SetBuiltinMesh("Plane"); }, 1, 19},
      {"one is switched off", [](std::vector<MeshRenderer*>& row) { row[0]->SetEnabled(false); }, 0, 19},
      {"one's object is deactivated",
       [](std::vector<MeshRenderer*>& row) { row[9]->sceneObject().SetActive(false); }, 0, 19},
      {"one is destroyed",
       [](std::vector<MeshRenderer*>& row) { row[11]->scene().Destroy(&row[11]->sceneObject()); }, 0, 19},
      {"one goes to a layer the camera leaves out",
       [](std::vector<MeshRenderer*>& row) { row[6]->sceneObject().SetLayer(kHiddenLayer); }, 0, 19},
      {"one leaves the row for a place in view",
       [](std::vector<MeshRenderer*>& row) {
         row[2]->transform().SetParent(&row[19]->transform(), false);
         row[2]->transform().SetLocalPosition({-8, 0, 40});  // (1, 0.5, 0) in the world
       },
       1, 19},
      {"one in view joins the scene",
       [](std::vector<MeshRenderer*>& row) {
         SceneObject* o = row[0]->scene().CreateObject("Joined");
         o->transform().SetPosition({1, 0.5f, 0});
         o->AddComponent<MeshRenderer>()->SetBuiltinMesh("Cube");
       },
       1, 20},
  };
  for (const Case& c : cases) {
    SceneFixture f;
    // A row of bodies behind the camera (which looks from (0, 6, -10) towards +Z), more than a
    // run long, then one body in front of it.
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 20; ++i)
      row.push_back(f.Body("Cube", {-10.0f + static_cast<float>(i), 0.5f, -40}, {1, 0, 0, 1}));
    row[5]->transform().SetLocalScale({8, 1, 8});  // as a plane of 10 x 10, it would reach z = 0
    f.Body("Cube", {0, 0.5f, 0}, {0, 1, 0, 1});
    f.camera->cullingMask = ~(1 << kHiddenLayer);
    RenderSystem& system = f.world.scene().System<RenderSystem>();
    gl::DrawList list;
    system.BuildDrawList(list, f.camera, {kWidth, kHeight});
    ASSERT_EQ(list.meshes.size(), 1u) << c.what;
    EXPECT_EQ(system.culled(), 20) << c.what;
    c.change(row);
    system.BuildDrawList(list, f.camera, {kWidth, kHeight});
    EXPECT_EQ(list.meshes.size(), 1u + c.drawn) << c.what;
    EXPECT_EQ(system.culled(), c.culled) << c.what;
  }
}

// The built-in sphere is drawn with its cheaper mesh only while it is small on screen, where the
// two cannot be told apart. The view is 240 pixels high with a 50 degree view angle.
TEST(RenderSystem, SmallSpheresDrawWithTheLowDetailMesh) {
  const auto sphere = Mesh::Builtin("Sphere");
  ASSERT_TRUE(sphere && sphere->lowDetail);
  EXPECT_LT(sphere->lowDetail->indices.size(), sphere->indices.size() / 2);
  struct Case {
    float distance;  // from the camera, along its view
    float scale;
    bool low;
  };
  // Radius on screen: 0.5 * scale / (distance - 0.5 * scale) * 120 / tan(25 degrees), in pixels:
  // 28.6, 21.4, 17.1, 28.6 and 8.9; the low detail mesh serves up to 20.
  const Case cases[] = {{5, 1, false}, {6.5f, 1, false}, {8, 1, true}, {10, 2, false}, {60, 4, true}};
  for (const Case& c : cases) {
    SceneFixture f;
    const Vec3 at = f.camera->transform().position() + f.camera->transform().forward() * c.distance;
    f.Body("Sphere", at, {1, 1, 1, 1}, Vec3(c.scale));
    gl::DrawList list;
    f.world.scene().System<RenderSystem>().BuildDrawList(list, f.camera, {kWidth, kHeight});
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].mesh == sphere->lowDetail, c.low) << c.distance << " away, scale " << c.scale;
  }
}

// The development overlay's lines darken a band at the top of the frame, over the interface,
// and leave the rest of the picture alone; without lines there is no band.
TEST_F(RenderSystemDraws, TheDevelopmentOverlayDrawsItsLinesOnABandAtTheTop) {
  SceneFixture f;
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  f.world.Step();
  const PixelImage plain = renderer().ReadPixels();
  system.devOverlay = "stats: 60 frames\nsecond line";
  f.world.Step();
  const PixelImage shown = renderer().ReadPixels();
  gl_testing::SaveIfAsked(shown, "dev_overlay");
  const Color background{0.2f, 0.2f, 0.2f, 1};
  EXPECT_TRUE(ColorNear(plain.Pixel(kWidth - 2, kHeight - 2), background, 0.02f));
  EXPECT_LT(shown.Pixel(kWidth - 2, kHeight - 2).r, background.r - 0.05f) << "the band darkens the top";
  EXPECT_TRUE(ColorNear(shown.Pixel(kWidth / 2, kHeight / 2), background, 0.02f))
      << "the middle is left alone";
  int bright = 0;  // letters are light yellow
  for (int y = kHeight * 3 / 4; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) bright += shown.Pixel(x, y).r > 0.6f ? 1 : 0;
  EXPECT_GT(bright, 20) << "its letters";
  system.devOverlay.clear();
  f.world.Step();
  EXPECT_TRUE(ColorNear(renderer().ReadPixels().Pixel(kWidth - 2, kHeight - 2), background, 0.02f));
}
