#include <gtest/gtest.h>

#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/fx/fx_module.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/particle_system_renderer.h"
#include "platform/render/render_module.h"
#include "support/test_world.h"

using namespace platform;

// The shipped effect templates burst, can be tinted (every system carries a colour-over-lifetime
// gradient with colour keys) and end themselves when done: the ones played into the level's
// container remove themselves, the one played onto a ball switches itself off and stays with it.
TEST(EffectContent, ShippedEffectsBurstCarryAGradientAndEndThemselves) {
  RegisterRenderComponents();
  RegisterFxComponents();
  testing_support::TestWorld world;
  Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
  const struct {
    const char* name;
    bool destroys;
  } effects[] = {{"Effects/Storm", false}, {"Effects/MagicExplosion", true}, {"Effects/Explosion", true}};
  for (auto [name, destroys] : effects) {
    SCOPED_TRACE(name);
    SceneObject* tpl = Resources::Load<SceneObject>(name);
    ASSERT_NE(tpl, nullptr);
    for (ParticleSystem* ps : tpl->GetComponentsInChildren<ParticleSystem>(true)) {
      EXPECT_FALSE(ps->colorOverLifetime.color.colorKeys.empty()) << ps->sceneObject().name;
      EXPECT_FALSE(ps->looping) << ps->sceneObject().name;
      auto* r = ps->sceneObject().GetComponent<ParticleSystemRenderer>();
      ASSERT_NE(r, nullptr);
      ASSERT_NE(r->sharedMaterial(), nullptr) << "materials resolve from Materials/";
      if (r->renderMode == ParticleRenderMode::Mesh) {
        EXPECT_TRUE(r->mesh);
      }
    }
    SceneObject* fx = world.scene().Instantiate(*tpl, nullptr, {0, 1, 0}, Quat(1, 0, 0, 0));
    fx->transform().SetLocalScale({4, 4, 4});
    Ref<SceneObject> handle(fx);
    world.Step(2);
    int live = 0;
    for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>()) live += ps->particleCount();
    EXPECT_GT(live, 0);
    world.StepSeconds(3);
    if (destroys) {
      EXPECT_FALSE(Alive(handle)) << "the effect destroys itself once its particles are gone";
    } else {
      ASSERT_TRUE(Alive(handle)) << "the effect stays with what holds it";
      EXPECT_FALSE(handle->activeSelf()) << "the effect switches itself off once its particles are gone";
    }
  }
  for (const std::string& line : world.log()) ADD_FAILURE() << line;
}
