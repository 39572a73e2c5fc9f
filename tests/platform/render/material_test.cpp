/*
 * These tests drive the rendering components without drawing: materials, gradients, trails and
 * scrolling textures are set up in memory and read back through their accessors. Renderers start
 * on a shared Material and swap to a copy of their own when material() is first called, so several
 * tests check pointers before they check colours. Where behaviour depends on time, a TestWorld is
 * stepped frame by frame. Messages logged while a file is parsed are read back through that same
 * world.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_scroll.h"
#include "support/test_world.h"

using namespace platform;

namespace {
// Two calls give two separate materials of equal colour, so the tests can tell them apart by
// pointer alone.
std::shared_ptr<Material> Red() {
  auto m = std::make_shared<Material>("Standard");
  m->name = "Red";
  m->SetColor({1, 0, 0, 1});
  return m;
}
}  // namespace

// Checks of sharedMaterial() have to come before the first material() on the same renderer,
// because that call is what swaps in the copy.
TEST(RendererMaterial, OwnCopyOnFirstAccessLeavesTemplateAndOtherInstancesAlone) {
  testing_support::TestWorld world;
  auto shared = Red();
  // The template sits in a dormant scene of its own, apart from world.scene(), which receives the
  // instances.
  Scene templates(Scene::Mode::Dormant);
  SceneObject* prefab = templates.CreateObject("Ball");
  auto* mr = prefab->AddComponent<MeshRenderer>();
  mr->SetSharedMaterial(shared);

  SceneObject* a = world.scene().Instantiate(*prefab);
  SceneObject* b = world.scene().Instantiate(*prefab);
  auto* ra = a->GetComponent<MeshRenderer>();
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->sharedMaterial(), shared.get()) << "instances start on the shared material";
  EXPECT_FALSE(ra->OwnsMaterial(0));

  // The first access copies the shared material into slot 0; the second access below has to return
  // that same pointer, or edits made through the first one would be lost.
  Material* own = ra->material();
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(ra->material(), own) << "the copy is made once";
  EXPECT_TRUE(ra->OwnsMaterial(0));
  own->SetColor({0, 0, 1, 1});
  own->EnableKeyword("_EMISSION");

  EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
  EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(rb->sharedMaterial(), shared.get());
  // This is the first material() call on rb, made after a's copy was turned blue. Red here shows
  // that the copy is taken from the shared material and not from the other instance's.
  EXPECT_EQ(rb->material()->color(), Color(1, 0, 0, 1));
  EXPECT_NE(rb->material(), own);
  EXPECT_EQ(mr->sharedMaterial(), shared.get()) << "the template keeps its shared material";

  // A copy of an instance starts from the instance's look but gets a material of its own.
  SceneObject* c = world.scene().Instantiate(*a);
  // At this point a already holds its blue copy, so c takes over blue rather than the template's
  // red. Painting c green must then leave a's material blue, which rules out two renderers
  // pointing at one owned material.
  auto* rc = c->GetComponent<MeshRenderer>();
  EXPECT_EQ(rc->material()->color(), Color(0, 0, 1, 1));
  EXPECT_NE(rc->material(), own);
  rc->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(own->color(), Color(0, 0, 1, 1));
}

TEST(RendererMaterial, EveryMaterialSlotIsCopiedAndAnEmptyRendererGetsADefault) {
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Rock");
  auto* mr = o->AddComponent<MeshRenderer>();
  auto m0 = Red(), m1 = Red();
  mr->SetSharedMaterials({AssetRef<Material>(m0), AssetRef<Material>(m1)});
  // One call copies all slots at once. Both pointers have to differ from the shared ones, and
  // index 2, one past the two slots, gives null instead of reading outside the list.
  auto all = mr->GetMaterials();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_NE(all[0], m0.get());
  EXPECT_NE(all[1], m1.get());
  EXPECT_EQ(mr->GetMaterial(2), nullptr);

  // No material was set on this renderer, so material() has to supply one rather than return null.
  auto* line = world.Create("Line")->AddComponent<LineRenderer>();
  ASSERT_NE(line->material(), nullptr);
  EXPECT_EQ(line->material()->shader(), "Sprites/Default");
}

TEST(Material, FadeAndOpaqueStatesAndDefaults) {
  Material m;
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
  // A queue of -1 means that none was set, and EffectiveRenderQueue() then falls back to a value
  // that depends on the shader: 2000 for this default material, 3000 for the additive particle
  // shader at the end of the test.
  EXPECT_EQ(m.renderQueue(), -1);
  EXPECT_EQ(m.EffectiveRenderQueue(), 2000);
  EXPECT_FALSE(m.IsTransparent());

  // The number is compared with a later one just for growth, so a setter may raise it by more than
  // one.
  const auto v0 = m.version();
  m.SetOverrideTag("RenderType", "Transparent");
  m.SetInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
  m.SetInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
  m.SetInt("_ZWrite", 0);
  m.EnableKeyword("_ALPHABLEND_ON");
  m.SetRenderQueue(3000);
  EXPECT_GT(m.version(), v0) << "the GL side must see the change";
  EXPECT_EQ(m.GetTag("RenderType"), "Transparent");
  // Enum values are stored as plain integers. The literals pin SrcAlpha to 5 and OneMinusSrcAlpha
  // to 10, so renumbering BlendFactor fails here.
  EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
  EXPECT_EQ(m.GetInt("_DstBlend"), 10);
  EXPECT_TRUE(m.IsTransparent());

  // The same material is taken back to opaque, which shows that no transparent state sticks once
  // the tag, blend factors, depth writing, keyword and queue are undone.
  m.SetOverrideTag("RenderType", "");
  m.SetInt("_SrcBlend", 1);
  m.SetInt("_DstBlend", 0);
  m.SetInt("_ZWrite", 1);
  m.DisableKeyword("_ALPHABLEND_ON");
  m.DisableKeyword("_ALPHATEST_ON");  // disabling an absent keyword is harmless
  m.SetRenderQueue(-1);
  EXPECT_EQ(m.GetTag("RenderType"), "");
  EXPECT_TRUE(m.tags().empty()) << "an empty value clears the tag";
  EXPECT_EQ(m.renderQueue(), -1);
  EXPECT_FALSE(m.IsTransparent());
  EXPECT_EQ(Material("Particles/Additive").EffectiveRenderQueue(), 3000);
}

TEST(Material, ParsesTheMaterialFileAndSkipsBrokenKeys) {
  testing_support::TestWorld world;
  auto grass = std::make_shared<Texture>(2, 2);
  // Stands in for the resource lookup. Any path but the grass texture gives null, which is what
  // produces the "not found" message for the bump map.
  auto resolve = [&](std::string_view path) -> std::shared_ptr<Texture> {
    return path == "Textures/Grass" ? grass : nullptr;
  };
  std::string error;
  // Good keys are mixed with three faulty ones: a texture that cannot be resolved, a colour given
  // as a string and an unknown key. The material must still be returned, with a log line for each
  // fault.
  auto m = Material::Parse(R"({
      "shader": "Standard", "color": [0.5, 0.25, 1], "emissionColor": [1, 1, 0, 1],
      "mainTexture": "Textures/Grass", "mainTextureScale": [10, 4], "mainTextureOffset": [0.5, 0],
      "floats": {"_Glossiness": 0.3}, "ints": {"_Mode": 2}, "keywords": ["_EMISSION"],
      "renderQueue": 3000, "tags": {"RenderType": "Transparent"},
      "textures": {"_BumpMap": "Textures/Missing"}, "colors": {"_Tint": "red"}, "wobble": 3 })",
                           "Materials/Ground.mat", resolve, error);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->color(), Color(0.5f, 0.25f, 1, 1)) << "a missing alpha reads as 1";
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(1, 1, 0, 1));
  EXPECT_EQ(m->mainTexture(), grass.get());
  EXPECT_EQ(m->mainTextureScale(), Vec2(10, 4));
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.3f);
  EXPECT_EQ(m->GetInt("_Mode"), 2);
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_EQ(m->GetTag("RenderType"), "Transparent");
  EXPECT_TRUE(world.Logged(
      "Materials/Ground.mat: key \"textures._BumpMap\": texture \"Textures/Missing\" not found"));
  EXPECT_TRUE(world.Logged("Materials/Ground.mat: key \"colors._Tint\" expects"));
  EXPECT_TRUE(world.Logged("Materials/Ground.mat: unknown key \"wobble\""));

  // Faults in single keys go to the log and leave error empty; error is filled when no material
  // can be made at all, as in the two calls below.
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(Material::Parse("{ broken", "Materials/Bad.mat", resolve, error), nullptr);
  EXPECT_EQ(error, "not valid JSON");
  EXPECT_EQ(Material::Parse("[1, 2]", "Materials/Bad.mat", resolve, error), nullptr);
  EXPECT_EQ(error, "expected a JSON object of material settings");
}

// Colour and alpha have separate key lists with their own times. At 0.75 the colour is three
// quarters of the way from red to blue, while alpha is halfway from 1 at time 0.5 to 0 at time 1,
// giving 0.5. Times outside 0 to 1 take the end keys.
TEST(Gradient, EvaluatesColourAndAlphaKeysSeparately) {
  Gradient g;
  g.colorKeys = {{Color(0, 0, 1), 1.0f}, {Color(1, 0, 0), 0.0f}};  // unsorted on purpose
  g.alphaKeys = {{1.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}};
  struct Case {
    float t;
    Color expected;
  } cases[] = {{-1, {1, 0, 0, 1}},
               {0, {1, 0, 0, 1}},
               {0.25f, {0.75f, 0, 0.25f, 1}},
               {0.5f, {0.5f, 0, 0.5f, 1}},
               {0.75f, {0.25f, 0, 0.75f, 0.5f}},
               {1, {0, 0, 1, 0}},
               {2, {0, 0, 1, 0}}};
  for (const Case& c : cases) EXPECT_EQ(g.Evaluate(c.t), c.expected) << "t = " << c.t;

  // Fixed mode does not blend but takes the next key at or after the time: 0.6 gives blue and
  // alpha 0, both from the keys at 1.
  g.mode = GradientMode::Fixed;
  EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 1));
  EXPECT_EQ(g.Evaluate(0.6f), Color(0, 0, 1, 0));
  EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
}

TEST(Gradient, KeysOfOneTimeGiveTheSameColoursInTimeOrderAndOutOfIt) {
  // Two keys at 0.5: reaching 0.5 the later of them in the list holds, before it the earlier
  // one is the one blended towards.
  const GradientColorKey red{Color(1, 0, 0), 0.0f}, green{Color(0, 1, 0), 0.5f}, blue{Color(0, 0, 1), 0.5f},
      white{Color(1, 1, 1), 1.0f};
  // In the second list white moves to the front, but green still stands before blue. Sorting by
  // time must keep that order of equal times, or the colours on either side of 0.5 would swap.
  const std::vector<std::vector<GradientColorKey>> orders = {{red, green, blue, white},
                                                             {white, red, green, blue}};
  for (const auto& keys : orders) {
    Gradient g;
    g.colorKeys = keys;
    SCOPED_TRACE(keys[0].time == 0 ? "in time order" : "out of time order");
    // Halfway from red at 0 to green at 0.5. At 0.75 the blend runs from blue to white instead,
    // giving half red, half green and full blue.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 0, 1, 1));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(g.Evaluate(1.0f), Color(1, 1, 1, 1));
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.25f), Color(0, 1, 0, 1));
    EXPECT_EQ(g.Evaluate(0.5f), Color(0, 0, 1, 1));
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 1));
  }
}

TEST(RenderComponents, RegisterUnderTheirNamesAndStayDistinct) {
  RegisterRenderComponents();
  for (const char* name :
       {"MeshRenderer", "SkinnedMeshRenderer", "LineRenderer", "TrailRenderer", "SpriteRenderer"})
    EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Model");
  o->AddComponent<SkinnedMeshRenderer>();
  // The trail object is a child of the model. The search below includes the model itself and lists
  // it before its child, which the indices rely on.
  world.Create("Trail", &o->transform())->AddComponent<TrailRenderer>();
  std::vector<Renderer*> all = o->GetComponentsInChildren<Renderer>();
  ASSERT_EQ(all.size(), 2u);
  // A skinned renderer is a Renderer but not a MeshRenderer, so code that looks for MeshRenderer
  // does not pick it up.
  EXPECT_EQ(dynamic_cast<MeshRenderer*>(all[0]), nullptr);
  EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(all[0]), nullptr);
  EXPECT_NE(dynamic_cast<TrailRenderer*>(all[1]), nullptr);
}

TEST(TrailRenderer, LaysPointsAsItMovesAndAgesThemAway) {
  testing_support::TestWorld world;
  SceneObject* o = world.Create("Comet");
  auto* trail = o->AddComponent<TrailRenderer>();
  // Ten moving frames of 1/60 s last about 0.17 s, so no point reaches the age of 0.5 s while they
  // are counted. Each move of 0.2 exceeds the minimum distance of 0.1 and so lays one point.
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  world.Step();  // starts
  for (int i = 0; i < 10; ++i) {
    o->transform().Translate({0.2f, 0, 0}, Space::World);
    world.Step();
  }
  EXPECT_EQ(trail->points().size(), 11u) << "the start point and one for each move";
  EXPECT_NEAR(trail->points().back().position.x, 2.0f, 1e-4f);
  world.Step(3);  // standing still lays nothing
  EXPECT_EQ(trail->points().size(), 11u);
  world.StepSeconds(0.6f);
  EXPECT_EQ(trail->points().size(), 1u) << "points older than `time` are gone, a fresh one marks the object";
}

// Two pools share the water's material and slide their ripples at their own speeds; the shared
// material stays where it was, and the offset wraps within one repeat.
TEST(TextureScroll, SlidesItsOwnCopyOfTheTextureByItsSpeedInGameTime) {
  testing_support::TestWorld world;
  auto shared = Red();
  struct Case {
    Vec2 speed;
    Vec2 afterOneSecond;
  };
  // The offset keeps its fractional part: -0.12 wraps up to 0.88 and 1.5 wraps down to 0.5.
  const Case cases[] = {{{0.25f, 0}, {0.25f, 0}}, {{0.05f, -0.12f}, {0.05f, 0.88f}}, {{1.5f, 0}, {0.5f, 0}}};
  std::vector<MeshRenderer*> renderers;
  for (const Case& c : cases) {
    SceneObject* o = world.Create("Pool");
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(shared);
    o->AddComponent<TextureScroll>()->speed = c.speed;
    renderers.push_back(mr);
  }
  world.Step(60);  // one second of 1/60 s frames
  for (std::size_t i = 0; i < renderers.size(); ++i) {
    const Vec2 o = renderers[i]->material()->mainTextureOffset();
    // The fastest pool moves 1.5 / 60 = 0.025 a frame, so a tolerance of 0.02 still notices one
    // frame too few or too many.
    EXPECT_NEAR(o.x, cases[i].afterOneSecond.x, 0.02f) << "case " << i;
    EXPECT_NEAR(o.y, cases[i].afterOneSecond.y, 0.02f) << "case " << i;
  }
  EXPECT_EQ(shared->mainTextureOffset(), Vec2(0, 0));
  // Paused, the water stands still.
  const Vec2 before = renderers[0]->material()->mainTextureOffset();
  // The time scale is global, so it is set back to 1 before the check for the sake of later tests.
  Time::SetTimeScale(0);
  world.Step(30);
  Time::SetTimeScale(1);
  EXPECT_EQ(renderers[0]->material()->mainTextureOffset(), before);
}
