#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "effects/vfx_manager.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "frame/resources_manager.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

/// The main scene as the game runs it, a few frames in: the level is on screen and started.
struct MainScene {
  testing_support::TestWorld world;
  VfxManager* vfx = nullptr;

  MainScene() {
    game_test::UseShippedContent();
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
    Game* g = KVBehaviour::GAME.Get();
    vfx = g ? g->vfxManager.Get() : nullptr;
  }
};

/// The box, in the space that `m` maps into, around the eight corners of the box lo..hi.
std::pair<Vec3, Vec3> BoxThrough(const Mat4& m, const Vec3& lo, const Vec3& hi) {
  Vec3 out_lo(1e30f), out_hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const Vec3 p(m * Vec4(corner, 1));
    out_lo = glm::min(out_lo, p);
    out_hi = glm::max(out_hi, p);
  }
  return {out_lo, out_hi};
}

/// The space the dinosaur runs, walks and flies through, in the level's space: the width of the
/// course, from the ground to well above a flyer, along its whole length.
constexpr float kCorridorHalfWidth = 4.5f;
const Vec3 kCorridorLo{-kCorridorHalfWidth, -0.5f, -10.0f};
const Vec3 kCorridorHi{kCorridorHalfWidth, 8.0f, 130.0f};

bool Overlaps(const std::pair<Vec3, Vec3>& box) {
  for (int a = 0; a < 3; ++a)
    if (!(box.first[a] < kCorridorHi[a] && box.second[a] > kCorridorLo[a])) return false;
  return true;
}

}  // namespace

TEST(VfxContent, EveryEffectTheGameAsksForIsInTheMainSceneCatalogue) {
  MainScene m;
  ASSERT_NE(m.vfx, nullptr) << "the game holds the scene's catalogue";
  for (const char* name : {"DnaSeq", "MagicExplosion", "Storm", "Explosion"}) {
    SCOPED_TRACE(name);
    SceneObject* tpl = m.vfx->GetPrefab(name);
    ASSERT_NE(tpl, nullptr);
    // Tinting rewrites the colour-over-lifetime keys: without keys an effect cannot take a tint.
    for (ParticleSystem* ps : tpl->GetComponentsInChildren<ParticleSystem>(true))
      EXPECT_FALSE(ps->colorOverLifetime.color.colorKeys.empty()) << ps->sceneObject().name;
  }
  EXPECT_GE(m.vfx->decors.size(), 2u);
  for (const Dictionary& d : m.vfx->decors) EXPECT_TRUE(d.prefab) << d.name;
  for (const std::string& line : m.world.log()) {
    EXPECT_EQ(line.find("Main.json"), std::string::npos) << line;
    EXPECT_EQ(line.find("[VfxManager]"), std::string::npos) << line;
  }
}

TEST(VfxContent, DecorsSurroundTheCourseAndLeaveItsCorridorFree) {
  MainScene m;
  ASSERT_NE(m.vfx, nullptr);
  Game* g = KVBehaviour::GAME.Get();
  ASSERT_TRUE(g && g->map());
  Transform& level = g->map()->transform();
  for (const Dictionary& d : m.vfx->decors) {
    SCOPED_TRACE(d.name);
    const int before = level.childCount();
    m.vfx->GetNSpawnDecor(d.name, {0, 0, 0}, Quat(1, 0, 0, 0), 1);
    ASSERT_EQ(level.childCount(), before + 1);
    SceneObject& decor = level.GetChild(before)->sceneObject();
    // Boxes in the level's space, so the check holds wherever the level stands.
    const Mat4 toLevel = level.worldToLocal();
    int colliders = 0, renderers = 0, left = 0, right = 0;
    for (Collider* c : decor.GetComponentsInChildren<Collider>(true)) {
      auto* box = dynamic_cast<BoxCollider*>(c);
      ASSERT_NE(box, nullptr) << c->sceneObject().name << ": decor colliders are boxes";
      const auto shape = BoxThrough(toLevel * c->transform().localToWorld(), box->center - box->size * 0.5f,
                                    box->center + box->size * 0.5f);
      EXPECT_FALSE(Overlaps(shape)) << c->sceneObject().name << " collides in the corridor";
      ++colliders;
    }
    for (MeshRenderer* r : decor.GetComponentsInChildren<MeshRenderer>(true)) {
      ASSERT_TRUE(r->mesh) << r->sceneObject().name;
      const auto box =
          BoxThrough(toLevel * r->transform().localToWorld(), r->mesh->boundsMin, r->mesh->boundsMax);
      EXPECT_FALSE(Overlaps(box)) << r->sceneObject().name << " stands in the corridor";
      ++renderers;
      if (box.second.x <= -kCorridorHalfWidth) ++left;
      if (box.first.x >= kCorridorHalfWidth) ++right;
    }
    EXPECT_GT(colliders, 0) << "solid scenery, kept out of the corridor";
    EXPECT_GT(left, 0) << "scenery on both sides";
    EXPECT_GT(right, 0) << "scenery on both sides";
    EXPECT_EQ(left + right, renderers);
  }
}

TEST(VfxContent, EffectsStayWithinReachAtTheSizesTheGamePlaysThemAt) {
  // Sizes as the callers play them; reaches in metres from where the effect goes off, bounded by
  // what each stands beside: a ball, the strand, an obstacle on a course 8.5 m wide.
  const struct {
    const char* name;
    float size;
    float reach;
  } cases[] = {{"DnaSeq", 1, 5}, {"MagicExplosion", 2, 8}, {"Storm", 1, 3}, {"Explosion", 4, 8}};
  MainScene m;
  ASSERT_NE(m.vfx, nullptr);
  Game* g = KVBehaviour::GAME.Get();
  ASSERT_TRUE(g && g->trash);
  const Vec3 at{0, 1, 60};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const int before = g->trash->childCount();
    m.vfx->GetNPlayVfx(k.name, at, Quat(1, 0, 0, 0), k.size);
    ASSERT_EQ(g->trash->childCount(), before + 1);
    const Ref<SceneObject> fx(&g->trash->GetChild(before)->sceneObject());
    float farthest = 0;
    int seen = 0;
    for (int frame = 0; frame < 150 && Alive(fx); ++frame) {
      m.world.Step();
      if (!Alive(fx)) break;
      for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) {
        const Mat4 toWorld = ps->SimulationToWorld();
        for (const Particle& p : ps->particles()) {
          farthest = std::max(farthest, glm::length(Vec3(toWorld * Vec4(p.position, 1)) - at));
          ++seen;
        }
      }
    }
    EXPECT_GT(seen, 0);
    EXPECT_LE(farthest, k.reach);
    if (Alive(fx)) m.world.scene().Destroy(fx.Get());
    m.world.Step();
  }
}

TEST(VfxContent, ATintedStormStaysWithItsBallOnceSpentAndGoesWithIt) {
  MainScene m;
  ASSERT_NE(m.vfx, nullptr);
  SceneObject* ball = m.world.Create("Ball");
  const Ref<SceneObject> ballRef(ball);
  m.vfx->PlayVfxWithColor(m.vfx->GetPrefab("Storm"), {0, 1, 0}, QuatFromEuler({40, 40, 40}), 1,
                          Color(0.2f, 0.4f, 1, 1), &ball->transform());
  ASSERT_EQ(ball->transform().childCount(), 1);
  const Ref<SceneObject> storm(&ball->transform().GetChild(0)->sceneObject());
  m.world.StepSeconds(3);
  ASSERT_TRUE(Alive(storm)) << "it lives as long as its ball";
  EXPECT_FALSE(storm->activeSelf()) << "spent, it no longer runs";
  m.world.scene().Destroy(ball);
  m.world.Step();
  EXPECT_FALSE(Alive(storm));
}

TEST(VfxContent, EveryDecorARosterAnimalCanBringIsInTheCatalogue) {
  MainScene m;
  ASSERT_NE(m.vfx, nullptr);
  Game* g = KVBehaviour::GAME.Get();
  ASSERT_TRUE(g && g->summonManager);
  ASSERT_FALSE(g->summonManager->allDinos.empty());
  for (const Ref<Dino>& d : g->summonManager->allDinos) {
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->possibleMaps.empty()) << d->dinoName << " brings no decor";
    for (const std::string& name : d->possibleMaps)
      EXPECT_NE(m.vfx->GetDecor(name), nullptr) << d->dinoName << " asks for decor " << name;
  }
}

TEST(VfxContent, TheBurstsUnderTheTrashEndThemselves) {
  // A summon or an exploding obstacle plays them once; a course full of obstacles must not
  // leave a spent effect behind for each.
  for (const auto& [name, size] : {std::pair{"MagicExplosion", 2.0f}, std::pair{"Explosion", 4.0f}}) {
    SCOPED_TRACE(name);
    MainScene m;
    ASSERT_NE(m.vfx, nullptr);
    Game* g = KVBehaviour::GAME.Get();
    ASSERT_TRUE(g && g->trash);
    const int before = g->trash->childCount();
    m.vfx->GetNPlayVfx(name, {0, 1, 0}, Quat(1, 0, 0, 0), size);
    ASSERT_EQ(g->trash->childCount(), before + 1);
    const Ref<SceneObject> fx(&g->trash->GetChild(before)->sceneObject());
    m.world.StepSeconds(5);
    EXPECT_FALSE(Alive(fx));
    EXPECT_EQ(g->trash->childCount(), before);
  }
}
