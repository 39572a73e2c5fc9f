/*
 * Checks the catalogue that finds effects, decors and sprites by name, spawns them and tints them.
 * Catalogue writes small templates as JSON, builds a game around them and reads a VfxManager that
 * refers to them. Plain effects then land under the trash container, decors under the level and
 * tinted effects under the parent handed in, so the tests count children in those places. The log
 * is read as well, because a refused call must leave a message and not just do nothing.
 */
#include "effects/vfx_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/fx/fx_module.h"
#include "platform/fx/particle_system.h"
#include "platform/render/render_module.h"
#include "platform/render/sprite.h"
#include "presentation/presentation_components.h"
#include "support/near.h"

using namespace platform;
using namespace game;
using game_test::GameWorld;
using testing_support::Near;

namespace {

// An effect of three systems (an orange root, a white child whose colour over lifetime is
// switched off, and one below an inactive object) and two plain templates for the decoys.
constexpr const char* kTintedEffect = R"({
  "name": "Tinted",
  "components": [{"type": "ParticleSystem", "playOnAwake": false, "startColor": [1, 0.5, 0.1, 0.6],
    "colorOverLifetime": {"enabled": true, "color": {
      "colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [0.5, 0.5, 0.5, 1], "time": 0.7}],
      "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}],
  "children": [
    {"name": "White", "components": [{"type": "ParticleSystem", "playOnAwake": false, "startColor": [1, 1, 1, 0.4],
      "colorOverLifetime": {"enabled": false, "color": {
        "colorKeys": [{"color": [0.2, 0.3, 0.4, 1], "time": 0.25}],
        "alphaKeys": [{"alpha": 0.5, "time": 0.5}]}}}]},
    {"name": "Sleeping", "active": false,
     "components": [{"type": "ParticleSystem", "playOnAwake": false, "startColor": [0.2, 0.2, 0.9, 1],
       "colorOverLifetime": {"enabled": true, "color": {"colorKeys": [{"color": [0.2, 0.2, 0.9, 1], "time": 0}]}}}],
     "children": [{"name": "Deeper",
       "components": [{"type": "ParticleSystem", "playOnAwake": false, "startColor": [0.3, 0.9, 0.3, 1],
         "colorOverLifetime": {"enabled": true, "color": {"colorKeys": [{"color": [0.3, 0.9, 0.3, 1], "time": 0}]}}}]}]}
  ]
})";

// These repeat the start colours of the root, Sleeping and Deeper systems in the JSON above, and
// stand for "unchanged" in the checks. Change both together.
const Color kOrange{1, 0.5f, 0.1f, 0.6f};
const Color kBlue{0.2f, 0.2f, 0.9f, 1};
const Color kGreen{0.3f, 0.9f, 0.3f, 1};

/// The game in Home with its "Trash" container and level, and a catalogue read from content:
/// two effects named "Storm" (the first is Tinted), two decors named "Ring" (the first is the
/// ring of scale 2), and two sprites named "Flag".
struct Catalogue {
  GameWorld w;
  VfxManager* vfx = nullptr;
  // Kept so that a lookup can be compared by pointer: the two flags share a name and are both
  // blank, so identity alone tells them apart.
  std::shared_ptr<Sprite> firstFlag = std::make_shared<Sprite>();

  // If the catalogue does not load, `vfx` stays null and the constructor returns early.
  // ADD_FAILURE is used because fatal assertions cannot be used in a constructor, so each test
  // asserts `vfx` before going on.
  explicit Catalogue(bool start = true) {
    // The types must be known before Build and ReadPrefabText, which meet them as names in JSON.
    AddComponentRegistration(&RegisterRenderComponents);
    AddComponentRegistration(&RegisterFxComponents);
    AddComponentRegistration(&RegisterPresentationComponents);
    w.content.WriteMaps(1);
    w.content.Write("Resources/Effects/Tinted.json", kTintedEffect);
    w.content.Write("Resources/Effects/Plain.json", R"({"name": "Plain"})");
    // The ring's own position has to be replaced on spawning while its scale of 2 has to survive.
    // Values far from the defaults make either mistake visible.
    w.content.Write("Resources/Decors/Ring.json", R"({"name": "Ring", "scale": 2, "position": [9, 9, 9],
        "children": [{"name": "Rock", "position": [12, 0, 0]}]})");
    w.Build();
    // Away from the origin, so that world and local placements differ.
    w.gameObject->transform().SetPosition({0, 0, 10});
    // The doubled names point at different templates, so a lookup that took the last entry would
    // return "Plain" instead of "Tinted" or "Ring".
    SceneObject* o = ReadPrefabText(R"({"name": "Vfx", "components": [{"type": "VfxManager",
        "prefabs": [{"name": "Storm", "prefab": "@Effects/Tinted"}, {"name": "Storm", "prefab": "@Effects/Plain"},
                    {"name": "Plain", "prefab": "@Effects/Plain"}],
        "decors": [{"name": "Ring", "prefab": "@Decors/Ring"}, {"name": "Ring", "prefab": "@Effects/Plain"}]}]})",
                                    w.scene());
    vfx = o ? o->GetComponent<VfxManager>() : nullptr;
    if (!vfx) {
      ADD_FAILURE() << "the catalogue did not load";
      return;
    }
    vfx->sprites.push_back({"Flag", firstFlag});
    vfx->sprites.push_back({"Flag", std::make_shared<Sprite>()});
    w.game->vfxManager = vfx;
    // Home loads the level; on the next frame the level starts and renews the container.
    if (start) w.world.Step(2);
  }

  // Asks the game on each call, because a level start swaps the container; do not hold the
  // reference across one. This and level() need a started game: with `start` false there is
  // neither container nor level to refer to.
  Transform& trash() { return *w.game->trash; }
  Transform& level() { return w.game->map()->transform(); }
  // A null path means the effect's root. Otherwise it is a path below the root such as
  // "Sleeping/Deeper", and it reaches inactive objects too. The result refers to the live
  // component, so a test can change it in place.
  ParticleSystem& System(SceneObject& fx, const char* path) {
    SceneObject* o = path ? fx.Find(path) : &fx;
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<ParticleSystem>();
  }
  // Matches part of a line, so callers put the quotes around a name into the text to keep it from
  // matching inside a longer one.
  int LinesWith(const std::string& text) const {
    const auto& log = w.world.log();
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
};

// Gives a missing object a printable name, so that a null result can be compared and reported like
// any other.
std::string NameOf(const SceneObject* o) {
  return o ? o->name : "<none>";
}

}  // namespace

TEST(VfxManager, LookupsYieldTheFirstEntryOfTheWholeCaseSensitiveName) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  enum class From { Effects, Decors };
  // The near misses each rule out one kind of loose matching: "storm" ignoring case, "Stor"
  // matching a prefix, "Storm " trimming spaces. Asking for "Ring" among effects and "Storm" among
  // decors shows that the two arrays are searched separately.
  const struct {
    From from;
    const char* name;
    const char* expected;  // nullptr: not in that array
  } cases[] = {
      {From::Effects, "Storm", "Tinted"}, {From::Effects, "Plain", "Plain"},
      {From::Effects, "storm", nullptr},  {From::Effects, "Stor", nullptr},
      {From::Effects, "Storm ", nullptr}, {From::Effects, "", nullptr},
      {From::Effects, "Ring", nullptr},   {From::Decors, "Ring", "Ring"},
      {From::Decors, "Storm", nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.from == From::Effects ? "effect " : "decor ") + "\"" + k.name + "\"");
    // Cleared for every case, so the size check below counts the messages of this one lookup.
    c.w.world.ClearLog();
    const SceneObject* got = k.from == From::Effects ? c.vfx->GetPrefab(k.name) : c.vfx->GetDecor(k.name);
    EXPECT_EQ(NameOf(got), k.expected ? k.expected : "<none>");
    if (k.expected) {
      EXPECT_TRUE(c.w.world.log().empty());
    } else {
      ASSERT_EQ(c.w.world.log().size(), 1u) << "a name not in the catalogue says so once";
      // The quotes are part of the search: a message about "Storm" would not pass for "Stor".
      EXPECT_NE(c.w.world.log()[0].find(std::string("\"") + k.name + "\""), std::string::npos)
          << c.w.world.log()[0];
    }
  }
  EXPECT_EQ(c.vfx->GetSprite("Flag"), c.firstFlag);
  EXPECT_EQ(c.vfx->GetSprite("flag"), nullptr);
}

TEST(VfxManager, MissingNamesSpawnNothingAndSayItOnceEach) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  SceneObject* ball = c.w.world.Create("Ball");
  // Counted beforehand because the level may have children of its own.
  const int levelChildren = c.level().childCount();
  c.w.world.ClearLog();
  c.vfx->GetNPlayVfx("Thunder", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  c.vfx->GetNSpawnDecor("Jungle", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  // GetPrefab logs the miss and hands on null, and PlayVfxWithColor must stay silent about it. A
  // second message would make the total four instead of three.
  c.vfx->PlayVfxWithColor(c.vfx->GetPrefab("Rain"), {0, 0, 0}, Quat(1, 0, 0, 0), 1, kBlue,
                          &ball->transform());
  EXPECT_EQ(c.trash().childCount(), 0);
  EXPECT_EQ(c.level().childCount(), levelChildren);
  EXPECT_EQ(ball->transform().childCount(), 0);
  EXPECT_EQ(c.w.world.log().size(), 3u);
  for (const char* name : {"\"Thunder\"", "\"Jungle\"", "\"Rain\""}) EXPECT_EQ(c.LinesWith(name), 1) << name;
}

TEST(VfxManager, EffectsGoUnderTheTrashContainerOfTheMomentAtTheirPlaceAndSize) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  const Quat turn = QuatFromEuler({0, 90, 0});
  // Moves the container so that the two spaces differ: world z 3 is local z 3 - 10 = -7. An effect
  // placed locally would stand at world z 13.
  c.trash().SetPosition({0, 0, 10});
  c.vfx->GetNPlayVfx("Storm", {1, 2, 3}, turn, 4);
  ASSERT_EQ(c.trash().childCount(), 1);
  // A Ref and not a plain pointer, since the object is destroyed later and Alive is asked about it
  // afterwards.
  const Ref<SceneObject> first(&c.trash().GetChild(0)->sceneObject());
  EXPECT_EQ(first->name, "Tinted");
  EXPECT_TRUE(Near(first->transform().position(), Vec3(1, 2, 3), 1e-5f));
  EXPECT_TRUE(Near(first->transform().localPosition(), Vec3(1, 2, -7), 1e-5f)) << "placed in world space";
  // A quaternion and its negative are the same turn, so the dot product may be 1 or -1 and its
  // sign is dropped.
  EXPECT_NEAR(std::abs(glm::dot(first->transform().rotation(), turn)), 1.0f, 1e-5f);
  EXPECT_TRUE(Near(first->transform().localScale(), Vec3(4, 4, 4), 1e-6f));

  // A level start replaces the container: the next effect goes under the new one, and the old
  // container leaves with what it held at the end of the frame.
  c.w.game->SoftClearTrash();
  c.vfx->PlayVfx(c.vfx->GetPrefab("Plain"), {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  // One child and not two: trash() now yields the new container, while "Tinted" still hangs under
  // the old one until the frame ends.
  ASSERT_EQ(c.trash().childCount(), 1);
  EXPECT_EQ(c.trash().GetChild(0)->sceneObject().name, "Plain");
  c.w.world.Step();
  EXPECT_FALSE(Alive(first));
  EXPECT_EQ(c.trash().childCount(), 1);
}

TEST(VfxManager, DecorsSitMidCourseUnderTheLevelAtTheirTemplateScale) {
  // Position and size vary widely, down to a size of 0, yet the expected place and scale are the
  // same in each case. Only the rotation is taken from the caller.
  const struct {
    Vec3 position;
    Vec3 euler;
    float size;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 1},
      {{7, -3, 200}, {0, 45, 0}, 5},
      {{-1, 1, -1}, {10, 20, 30}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << k.size);
    // A fresh game per case, so no decor from the case before is under the level.
    Catalogue c;
    ASSERT_NE(c.vfx, nullptr);
    const int before = c.level().childCount();
    c.vfx->GetNSpawnDecor("Ring", k.position, QuatFromEuler(k.euler), k.size);
    ASSERT_EQ(c.level().childCount(), before + 1);
    // The new child comes last, so the old count is its index.
    const Transform& decor = *c.level().GetChild(before);
    EXPECT_EQ(decor.sceneObject().name, "Ring");
    EXPECT_TRUE(Near(decor.localPosition(), VfxManager::DECOR_LOCAL_POSITION, 1e-5f));
    // The game stands at z 10, which leaves 50 for the decor's local place. The position passed in
    // plays no part.
    EXPECT_TRUE(Near(decor.position(), Vec3(0, 0, 60), 1e-4f)) << "the level stands at the game's place";
    EXPECT_NEAR(std::abs(glm::dot(decor.rotation(), QuatFromEuler(k.euler))), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(decor.localScale(), Vec3(2, 2, 2), 1e-6f)) << "the template's scale, not the size";
    EXPECT_EQ(c.trash().childCount(), 0);
  }
}

TEST(VfxManager, TintedEffectsTakeTheColourInEveryActiveSystemAndKeepTheirAlpha) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  SceneObject* ball = c.w.world.Create("Ball");
  ball->transform().SetPosition({0, 1, 0});
  ball->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  // Its alpha of 0.5 differs from the 0.6 and 0.4 of the active systems, so a copied alpha would
  // show.
  const Color halfGreen{0.1f, 0.8f, 0.3f, 0.5f};
  c.vfx->PlayVfxWithColor(c.vfx->GetPrefab("Storm"), {0, 1, 0}, QuatFromEuler({30, 30, 30}), 1, halfGreen,
                          &ball->transform());
  EXPECT_EQ(c.trash().childCount(), 0);
  ASSERT_EQ(ball->transform().childCount(), 1) << "it lives and dies with its parent";
  SceneObject& fx = ball->transform().GetChild(0)->sceneObject();
  // The effect keeps local scale 1 and so shrinks with its ball, which is at half size. The
  // position is read as world space: taken as local, y would be 1 + 0.5 * 1 = 1.5.
  EXPECT_TRUE(Near(fx.transform().localScale(), Vec3(1, 1, 1), 1e-6f));
  EXPECT_TRUE(Near(fx.transform().position(), Vec3(0, 1, 0), 1e-5f));
  // Red, green and blue come from the tint, while 0.6 is the alpha the template gave this system.
  EXPECT_TRUE(Near(c.System(fx, nullptr).startColor, Color(0.1f, 0.8f, 0.3f, 0.6f), 1e-6f));
  EXPECT_TRUE(Near(c.System(fx, "White").startColor, Color(0.1f, 0.8f, 0.3f, 0.4f), 1e-6f)) << "white too";
  EXPECT_TRUE(Near(c.System(fx, "Sleeping").startColor, kBlue, 1e-6f)) << "inactive systems stay";
  // Deeper is active itself but its parent is not, so being active has to be judged through the
  // whole chain of parents.
  EXPECT_TRUE(Near(c.System(fx, "Sleeping/Deeper").startColor, kGreen, 1e-6f)) << "below an inactive one too";
  EXPECT_TRUE(Near(c.System(fx, nullptr).colorOverLifetime.color.colorKeys[0].color, Color::White(), 1e-6f))
      << "only the start colour is tinted";
  // Reads the template again after the spawn. If tinting wrote to it instead of the copy, each
  // later effect would start out in the wrong colour.
  auto* tpl = Resources::Load<SceneObject>("Effects/Tinted");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(Near(tpl->GetComponent<ParticleSystem>()->startColor, kOrange, 1e-6f))
      << "the template stays as it is";
}

TEST(VfxManager, SetColorAllLeavesWhiteStartsButTintsEveryGradientKeepingTimesAndAlpha) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  // Spawned untinted, so that the changes below come from SetColorAll alone.
  c.vfx->GetNPlayVfx("Storm", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  SceneObject& fx = c.trash().GetChild(0)->sceneObject();
  const Color tint{0.9f, 0.4f, 0.1f, 0.25f};
  VfxManager::SetColorAll(fx, tint);

  const ParticleSystem& root = c.System(fx, nullptr);
  EXPECT_TRUE(Near(root.startColor, Color(0.9f, 0.4f, 0.1f, 0.6f), 1e-6f));
  ASSERT_EQ(root.colorOverLifetime.color.colorKeys.size(), 2u);
  EXPECT_FLOAT_EQ(root.colorOverLifetime.color.colorKeys[0].time, 0.0f);
  EXPECT_FLOAT_EQ(root.colorOverLifetime.color.colorKeys[1].time, 0.7f);
  // Both keys become the tint itself, so the fade from white to half grey is lost. The fade to
  // transparent remains, as it lives in the separate alpha keys.
  for (const auto& key : root.colorOverLifetime.color.colorKeys) EXPECT_TRUE(Near(key.color, tint, 1e-6f));
  ASSERT_EQ(root.colorOverLifetime.color.alphaKeys.size(), 2u);
  EXPECT_FLOAT_EQ(root.colorOverLifetime.color.alphaKeys[1].alpha, 0.0f);
  EXPECT_FLOAT_EQ(root.colorOverLifetime.color.alphaKeys[1].time, 1.0f);

  const ParticleSystem& white = c.System(fx, "White");
  // PlayVfxWithColor tints this same system, so the exception for white belongs to SetColorAll. It
  // goes by red, green and blue: the alpha here is 0.4.
  EXPECT_TRUE(Near(white.startColor, Color(1, 1, 1, 0.4f), 1e-6f)) << "a white start colour is left white";
  ASSERT_EQ(white.colorOverLifetime.color.colorKeys.size(), 1u);
  EXPECT_TRUE(Near(white.colorOverLifetime.color.colorKeys[0].color, tint, 1e-6f));
  EXPECT_FLOAT_EQ(white.colorOverLifetime.color.colorKeys[0].time, 0.25f);
  ASSERT_EQ(white.colorOverLifetime.color.alphaKeys.size(), 1u);
  EXPECT_FLOAT_EQ(white.colorOverLifetime.color.alphaKeys[0].alpha, 0.5f);
  EXPECT_FLOAT_EQ(white.colorOverLifetime.color.alphaKeys[0].time, 0.5f);
  EXPECT_FALSE(white.colorOverLifetime.enabled) << "a switched-off module stays off, tinted";

  // In the template each sleeping system uses one colour for both its start and its gradient key,
  // so a single expected value covers both checks.
  for (auto [path, colour] : {std::pair{"Sleeping", kBlue}, std::pair{"Sleeping/Deeper", kGreen}}) {
    const ParticleSystem& asleep = c.System(fx, path);
    EXPECT_TRUE(Near(asleep.startColor, colour, 1e-6f)) << path;
    EXPECT_TRUE(Near(asleep.colorOverLifetime.color.colorKeys[0].color, colour, 1e-6f)) << path;
  }
}

TEST(VfxManager, SetColorMainTintsOnlyThatSystemsStartColour) {
  Catalogue c;
  ASSERT_NE(c.vfx, nullptr);
  c.vfx->GetNPlayVfx("Storm", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  SceneObject& fx = c.trash().GetChild(0)->sceneObject();
  ParticleSystem& white = c.System(fx, "White");
  // White is chosen because SetColorAll would leave its start colour alone. The tint's alpha of 1
  // must not replace the system's 0.4.
  VfxManager::SetColorMain(white, Color(0.2f, 0.6f, 1.0f, 1.0f));
  EXPECT_TRUE(Near(white.startColor, Color(0.2f, 0.6f, 1.0f, 0.4f), 1e-6f)) << "no white exception here";
  EXPECT_TRUE(Near(white.colorOverLifetime.color.colorKeys[0].color, Color(0.2f, 0.3f, 0.4f, 1), 1e-6f));
  EXPECT_TRUE(Near(c.System(fx, nullptr).startColor, kOrange, 1e-6f)) << "the other systems stay";
}

TEST(VfxManager, WithoutAContainerALevelOrAParentNothingIsSpawned) {
  Catalogue c(/*start=*/false);  // the game has not entered Home: no container, no level yet
  ASSERT_NE(c.vfx, nullptr);
  // Roots are counted so that an effect without a parent cannot slip in loose at the top of the
  // scene. The child count of the game object covers the other place it could land.
  const std::size_t roots = c.w.scene().roots().size();
  c.vfx->GetNPlayVfx("Storm", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  c.vfx->GetNSpawnDecor("Ring", {0, 0, 0}, Quat(1, 0, 0, 0), 1);
  c.vfx->PlayVfxWithColor(c.vfx->GetPrefab("Storm"), {0, 0, 0}, Quat(1, 0, 0, 0), 1, kBlue, nullptr);
  EXPECT_EQ(c.w.scene().roots().size(), roots);
  EXPECT_EQ(c.w.gameObject->transform().childCount(), 0);
  // The message carries the template's name "Tinted" and not the catalogue name "Storm": the
  // lookup succeeded, and it is the spawning that refuses.
  EXPECT_EQ(c.LinesWith("[VfxManager] no Trash container: effect Tinted not spawned"), 1);
  EXPECT_EQ(c.LinesWith("[VfxManager] no level on screen: decor Ring not spawned"), 1);
  EXPECT_EQ(c.LinesWith("[VfxManager] no parent for the tinted effect Tinted: not spawned"), 1);
}
