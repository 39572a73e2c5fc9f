/*
 * Checks skinned meshes on the CPU, in the mesh parser and on the GPU. The CPU and GPU tests share
 * one fixture: a strip of vertices weighted to two bones, whose baked positions are compared with
 * the mesh's rest positions at the same index. The parser test feeds JSON text straight to the
 * mesh loader and needs neither bones nor a world. The drawing test steps a world that has a
 * camera and a renderer attached, then reads pixels back and checks them where the baked pose puts
 * the strip.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_fixture.h"
#include "platform/render/gl/render_system.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using gl::PixelImage;
using gl_testing::ColorNear;
using testing_support::Near;
using testing_support::TestWorld;

namespace {

// A flat strip 0.4 wide standing on the origin, two units tall in rows of 0.5, facing -Z. Rows
// below y = 1 follow the lower bone, rows above the upper one, and the row at y = 1 is shared
// half and half.
std::shared_ptr<Mesh> Column() {
  // Vertices are laid in pairs, so row r owns indices 2r and 2r + 1. The five rows give ten
  // vertices, with 8 and 9 at the top; the drawing test relies on that numbering.
  auto m = std::make_shared<Mesh>();
  for (int row = 0; row <= 4; ++row) {
    const float y = 0.5f * static_cast<float>(row);
    for (float x : {-0.2f, 0.2f}) {
      m->positions.emplace_back(x, y, 0);
      m->normals.emplace_back(0, 0, -1);
      m->uvs.emplace_back(x + 0.5f, y / 2);
      // Every vertex names bones 0 and 1, so the weights alone decide which bone it follows. Rows
      // 0 and 1 go to the lower bone, 3 and 4 to the upper, and row 2 to both.
      m->boneIndices.emplace_back(0, 1, 0, 0);
      m->boneWeights.push_back(row < 2   ? Vec4(1, 0, 0, 0)
                               : row > 2 ? Vec4(0, 1, 0, 0)
                                         : Vec4(0.5f, 0.5f, 0, 0));
    }
  }
  // Five rows leave four gaps, each closed by two triangles. The last pass has a = 6 and d = 9, so
  // no index runs past the ten vertices.
  for (std::uint32_t row = 0; row < 4; ++row) {
    const std::uint32_t a = row * 2, b = a + 1, c = a + 2, d = a + 3;
    // Clockwise seen from -Z, the front.
    m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
  }
  m->RecalculateBounds();
  return m;
}

// Owns the world, and the raw pointers refer to objects created in it, so they must not be used
// after the fixture is gone.
struct SkinnedColumn {
  TestWorld world;
  SceneObject* body = nullptr;
  Transform* lower = nullptr;
  Transform* upper = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;

  // Builds the chain Body, Lower, Upper. The upper bone's origin lands at y = 1 in the body's
  // space, on the shared row, so that row is where the strip bends.
  explicit SkinnedColumn(const Vec3& at = {0, 0, 0}) {
    body = world.Create("Body");
    body->transform().SetPosition(at);
    lower = &world.Create("Lower", &body->transform())->transform();
    upper = &world.Create("Upper", lower)->transform();
    upper->SetLocalPosition({0, 1, 0});
    renderer = body->AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = AssetRef<Mesh>(Column());
    // The position in this list is the number that the mesh's bone indices refer to: 0 is the
    // lower bone, 1 the upper.
    renderer->bones = {lower, upper};
    auto material = std::make_shared<Material>("Unlit/Color");
    material->SetColor({0.9f, 0.6f, 0.1f, 1});
    renderer->SetSharedMaterial(material);
    // Tests must bend bones only after this step, or the bent pose would itself become the one the
    // mesh is bound to.
    world.Step();  // created: bound to the pose above
  }
  // Poses the vertices on the CPU. Results are in the body's model space and keep the mesh's
  // vertex order, so entry i can be compared with rest position i.
  std::vector<Vec3> Baked() const {
    std::vector<Vec3> out;
    renderer->BakeMesh(out);
    return out;
  }
};

}  // namespace

TEST(SkinnedMesh, ABentBoneMovesTheVerticesItWeightsAndOnlyThose) {
  SkinnedColumn f;
  const std::vector<Vec3> rest = f.renderer->mesh->positions;
  {
    const std::vector<Vec3> baked = f.Baked();
    for (std::size_t i = 0; i < rest.size(); ++i)
      EXPECT_TRUE(Near(baked[i], rest[i], 1e-5f)) << "at rest every vertex stays";
  }

  // The upper bone turns 90 degrees about Z around its own origin (0, 1, 0): what it weights
  // swings sideways, what the lower bone weights stays, the shared row moves halfway.
  f.upper->SetLocalEulerAngles({0, 0, 90});
  const std::vector<Vec3> bent = f.Baked();
  // Read from right to left: bring the bend to the origin, turn, and put it back. The corner (0.2,
  // 2, 0) becomes (0.2, 1, 0), then (-1, 0.2, 0), and ends at (-1, 1.2, 0).
  const Mat4 turn = glm::translate(Mat4(1), Vec3(0, 1, 0)) * glm::mat4_cast(QuatFromEuler({0, 0, 90})) *
                    glm::translate(Mat4(1), Vec3(0, -1, 0));
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const Vec3 turned = Vec3(turn * Vec4(rest[i], 1));
    // Comparing with exactly 1 works because the rows are multiples of 0.5, which floats hold
    // exactly. On the shared row (0.2, 1, 0) turns to (0, 1.2, 0), so its expected place is the
    // average, (0.1, 1.1, 0).
    const float y = rest[i].y;
    if (y < 1)
      EXPECT_TRUE(Near(bent[i], rest[i], 1e-5f)) << "a vertex of the lower bone";
    else if (y > 1)
      EXPECT_TRUE(Near(bent[i], turned, 1e-5f)) << "a vertex of the upper bone";
    else
      EXPECT_TRUE(Near(bent[i], (rest[i] + turned) * 0.5f, 1e-5f)) << "a vertex shared half and half";
  }
  // The top of the column really moved: 1 unit up and 1 unit to the side of the bend.
  EXPECT_GT(glm::length(bent.back() - rest.back()), 1.0f);

  // Moving the whole body moves no vertex in model space; the world bounds follow the body.
  Vec3 lo0, hi0, lo1, hi1;
  // Taken while the column is bent and the body still stands at the origin; the lean check at the
  // end of the test needs both.
  ASSERT_TRUE(f.renderer->WorldBounds(lo0, hi0));
  // The bones are children of the body and move with it, so their pose relative to the body is
  // unchanged.
  f.body->transform().SetPosition({5, 0, 0});
  const std::vector<Vec3> moved = f.Baked();
  for (std::size_t i = 0; i < rest.size(); ++i)
    EXPECT_TRUE(Near(moved[i], bent[i], 1e-5f)) << "the body's own move";
  ASSERT_TRUE(f.renderer->WorldBounds(lo1, hi1));
  // Comparing the shift of each corner keeps the test independent of how tightly the bounds fit
  // the bent strip.
  EXPECT_TRUE(Near(lo1 - lo0, {5, 0, 0}, 1e-5f)) << "the bounds' low corner";
  EXPECT_TRUE(Near(hi1 - hi0, {5, 0, 0}, 1e-5f)) << "the bounds' high corner";
  // The bent column leans towards -X (a turn about +Z of the left-handed world).
  EXPECT_LT(lo0.x, -0.9f);
}

TEST(SkinnedMesh, ABoneThatIsGoneLeavesItsVerticesAtRest) {
  SkinnedColumn f;
  // Bend first, so that finding the vertices at rest afterwards proves the lost bone's effect was
  // dropped. The shared row must return as well, since half its weight was on that bone.
  f.upper->SetLocalEulerAngles({0, 0, 90});
  f.world.scene().Destroy(&f.upper->sceneObject());
  f.world.Step();
  const std::vector<Vec3> baked = f.Baked();
  const std::vector<Vec3>& rest = f.renderer->mesh->positions;
  for (std::size_t i = 0; i < rest.size(); ++i)
    EXPECT_TRUE(Near(baked[i], rest[i], 1e-5f)) << "no bone, no bend";
}

TEST(SkinnedMesh, MeshFilesCarryBoneIndicesAndWeightsOrSayWhatIsWrong) {
  // Deliberately left open after the comma: each case appends its bone keys and the closing brace.
  // The three positions set how many bone entries are required.
  const std::string head = R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2], )";
  std::string error;
  auto good = Mesh::Parse(head + R"("boneIndices": [[0,1,0,0],[1,0,0,0],[2,0,0,0]],
                                    "boneWeights": [[2,2,0,0],[1,0,0,0],[0.5,0,0,0]]})",
                          error);
  ASSERT_TRUE(good) << error;
  ASSERT_TRUE(good->skinned());
  EXPECT_EQ(good->boneCount(), 3u);
  // The first vertex has weights 2 and 2, a sum of 4 before scaling, though the file need not hold
  // normalized values; 2 / 4 gives 0.5. A lone 0.5 becomes 1 in the same way.
  EXPECT_FLOAT_EQ(good->boneWeights[0].x, 0.5f) << "weights are scaled to sum to 1";
  EXPECT_FLOAT_EQ(good->boneWeights[0].y, 0.5f);
  EXPECT_FLOAT_EQ(good->boneWeights[2].x, 1.0f);
  EXPECT_EQ(good->boneIndices[2].x, 2);

  // Pairs the JSON tail appended to the head with a piece of text the error must contain.
  struct Case {
    const char* bones;
    const char* says;
  };
  // The number in brackets in a message is the zero-based vertex at fault. The second case has
  // lists that agree with each other but hold two entries for three positions.
  const Case cases[] = {
      {R"("boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0]]})", "both have one entry per position"},
      {R"("boneIndices": [[0,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0]]})",
       "both have one entry per position"},
      {R"("boneIndices": [[0,0,0,0],[256,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0]]})",
       "\"boneIndices\"[1] expects whole numbers from 0 to 255"},
      {R"("boneIndices": [[0,0,0,0],[0.5,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0]]})",
       "\"boneIndices\"[1] expects whole numbers"},
      {R"("boneIndices": [[0,0,0,0],[0,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,-1,0,0],[1,0,0,0]]})",
       "\"boneWeights\"[1] expects weights of at least 0"},
      {R"("boneIndices": [[0,0,0,0],[0,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0],[0,0,0,0]]})",
       "\"boneWeights\"[2] expects weights of at least 0, not all 0"},
      {R"("boneIndices": [[0,0,0],[0,0,0,0],[0,0,0,0]], "boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0]]})",
       "\"boneIndices\"[0] expects 4 numbers"},
  };
  for (const Case& c : cases) {
    // Without clearing, a message left by the previous case could satisfy the search below.
    error.clear();
    EXPECT_EQ(Mesh::Parse(head + c.bones, error), nullptr) << c.bones;
    EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
  }
}

using SkinnedMeshDraws = gl_testing::GlTest;

TEST_F(SkinnedMeshDraws, TheGpuBendsTheBodyAsTheCpuPoseSays) {
  constexpr int kWidth = 96, kHeight = 96;
  SkinnedColumn f;
  // The same 96 by 96 size goes to the input and to the render system, because `at` uses screen
  // coordinates directly as pixel indices.
  Input::SetScreenSize({kWidth, kHeight});
  SceneObject* cam = f.world.Create("Main Camera");
  cam->tag = "MainCamera";
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.1f, 0.1f, 0.3f, 1};
  camera->orthographic = true;
  camera->orthographicSize = 2;
  // The strip faces -Z, so the camera has to stand on that side to see its front.
  cam->transform().SetPosition({0, 1, -10});
  RenderSystem& system = f.world.scene().System<RenderSystem>();
  system.Attach(&renderer(), [] { return Vec2(kWidth, kHeight); });
  const Color body{0.9f, 0.6f, 0.1f, 1}, background{0.1f, 0.1f, 0.3f, 1};
  // Truncates to a whole pixel, so the sampled points are chosen well away from the strip's edges.
  auto at = [&](const PixelImage& image, const Vec3& p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return image.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  };

  f.world.Step();
  const PixelImage straight = renderer().ReadPixels();
  gl_testing::SaveIfAsked(straight, "skinned_straight");
  EXPECT_TRUE(ColorNear(at(straight, {0, 1.75f, 0}), body)) << "the top stands upright at rest";
  // At rest the strip reaches only 0.2 to each side, so this point is empty. After the bend, the
  // rows from y = 1.5 and y = 2 lie at x = -0.5 and x = -1, and the same point is covered.
  EXPECT_TRUE(ColorNear(at(straight, {-0.75f, 1.0f, 0}), background));

  f.upper->SetLocalEulerAngles({0, 0, 90});
  f.world.Step();
  const PixelImage bent = renderer().ReadPixels();
  gl_testing::SaveIfAsked(bent, "skinned_bent");
  std::vector<Vec3> cpu;
  f.renderer->BakeMesh(cpu);
  // The bent top lies along -X at the height of the bend, where the CPU pose puts it.
  const Vec3 top = (cpu[8] + cpu[9]) * 0.5f;
  // Vertices 8 and 9 are the top pair. They turn to (-1, 0.8, 0) and (-1, 1.2, 0), so their
  // midpoint has x = -1.
  EXPECT_NEAR(top.x, -1.0f, 1e-4f);
  EXPECT_TRUE(ColorNear(at(bent, {-0.75f, 1.0f, 0}), body)) << "the upper half swung sideways";
  EXPECT_TRUE(ColorNear(at(bent, {0, 1.75f, 0}), background)) << "and left its upright place";
  EXPECT_TRUE(ColorNear(at(bent, {0, 0.25f, 0}), body)) << "the lower half stays";
}
