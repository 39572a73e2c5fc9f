#include <gtest/gtest.h>

#include <filesystem>

#include "frame/game_world_fixture.h"
#include "platform/anim/animator.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "roster_models.h"
#include "summon/dino.h"
#include "support/test_world.h"

using namespace platform;

namespace {

float LargestMove(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  float most = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, glm::length(a[i] - b[i]));
  return most;
}

}  // namespace

// What the summon and the race take for granted of every model: a roster entry on the root
// whose body and animator are the model's own, a skinned body whose bones all exist, standing on
// the ground, the size of an animal on a course eight units wide, and bent by its animator when
// it moves. The templates are read with every component type the game registers, as the game
// reads them.
TEST(RosterModels, EveryModelIsASkinnedBodyThatStandsAndMovesWithItsAnimator) {
  game_test::UseShippedContent();
  const std::vector<std::string> names = summon_test::RosterModels();
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    testing_support::TestWorld world;
    SceneObject* model = Resources::Instantiate("Dinos/" + name, world.scene());
    ASSERT_NE(model, nullptr) << (world.log().empty() ? std::string("no log line") : world.log().back());
    auto* body = model->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    auto* entry = model->GetComponent<game::Dino>();
    ASSERT_NE(entry, nullptr) << "the roster entry sits on the model's root";
    EXPECT_EQ(entry->rend.Get(), body) << "rend is the model's own body";
    EXPECT_EQ(entry->dino_Animator.Get(), model->GetComponent<Animator>());
    EXPECT_EQ(entry->dinoName, name);
    ASSERT_TRUE(body->mesh);
    const Mesh& mesh = *body->mesh.Get();
    ASSERT_TRUE(mesh.skinned());
    EXPECT_LE(mesh.boneCount(), body->bones.size());
    EXPECT_LE(body->bones.size(), SkinnedMeshRenderer::kMaxGpuBones);
    for (const Ref<Transform>& bone : body->bones) EXPECT_TRUE(bone) << "a bone reference that finds nothing";
    ASSERT_FALSE(body->sharedMaterials().empty());
    ASSERT_TRUE(body->sharedMaterials()[0]);
    EXPECT_TRUE(body->sharedMaterials()[0]->mainTexture()) << "the skin texture loads";

    const Vec3 size = mesh.boundsMax - mesh.boundsMin;
    EXPECT_GT(size.z, 1.2f);
    EXPECT_LT(size.z, 4.5f);
    EXPECT_LT(size.x, 4.0f) << "wings and all fit the course";
    EXPECT_LT(mesh.boundsMin.y, 0.6f) << "feet, flippers or belly near the ground";
    EXPECT_GT(mesh.boundsMin.y, -0.2f) << "and not through it";

    world.Step();
    std::vector<Vec3> rest, moving;
    body->BakeMesh(rest);
    auto* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    animator->SetBool("Moving", true);
    world.StepSeconds(0.3f);
    body->BakeMesh(moving);
    EXPECT_GT(LargestMove(rest, moving), 0.05f) << "the moving motion bends the body";
  }
}
