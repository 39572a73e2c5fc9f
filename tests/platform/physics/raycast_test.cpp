/*
 * Casts rays into small scenes and checks which collider is reported, and where. Most tests place
 * balls along +Z and cast kForward from the origin, so an expected distance is simply the ball's z
 * less its radius. Several tests change the scene between two casts, some with a physics step in
 * between and some without, which pins down when a change must become visible. The last test
 * covers the layer names and masks that the casts filter by.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// With the default radius of 0.5, a ball at z = 5 on the ray's axis is first met at distance 4.5;
// many expected values below come from this.
SceneObject* Ball(TestWorld& world, const char* name, const Vec3& at, float radius = 0.5f, int layer = 0) {
  SceneObject* b = world.Create(name);
  b->transform().SetPosition(at);
  b->SetLayer(layer);
  b->AddComponent<SphereCollider>()->radius = radius;
  return b;
}

PhysicsWorld& Physics(TestWorld& world) {
  return world.scene().System<PhysicsWorld>();
}

// Unit length and along +Z from the origin, so a hit's distance equals the z of its point.
const Ray kForward{{0, 0, 0}, {0, 0, 1}};

}  // namespace

TEST(Raycast, ReturnsTheNearestHitWithPointNormalAndDistance) {
  TestWorld world;
  Ball(world, "Far", {0, 0, 10});
  SceneObject* nearBall = Ball(world, "Near", {0, 0, 5});
  // Closer in z than the other two, but its surface stays 2.5 to the side of the ray, so it must
  // not win.
  Ball(world, "Aside", {3, 0, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, nearBall->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(0, 0, 4.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-5f);

  EXPECT_FALSE(Physics(world).Raycast(kForward, hit, 4.0f)) << "bounded short of the first ball";
  // The limits 4.0 and 4.6 lie on either side of the surface at 4.5: the limit applies to the hit
  // point, not to the ball's centre at 5.
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit, 4.6f));
  EXPECT_EQ(hit.collider->sceneObject().name, "Near");
  EXPECT_FALSE(Physics(world).Raycast({{0, 0, 0}, {0, 0, -1}}, hit)) << "nothing behind";
  ASSERT_TRUE(Physics(world).Raycast({{0, 0, 0}, {0, 0, 7}}, hit)) << "the direction need not be unit";
  // Distance is in world units, not in multiples of the direction: a direction of length 7 still
  // gives 4.5, not 4.5 / 7.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

TEST(Raycast, HonoursTheLayerMaskAndSkipsInactiveObjectsAndTriggersWhenAsked) {
  TestWorld world;
  constexpr int kBalls = 8;
  SceneObject* nearBall = Ball(world, "Near", {0, 0, 3}, 0.5f, kBalls);
  SceneObject* mid = Ball(world, "Mid", {0, 0, 6});
  Ball(world, "Far", {0, 0, 9}, 0.5f, kBalls);
  RaycastHit hit;
  // Gives the name of the collider hit, or "none" on a miss, so that a hit left over from an
  // earlier cast is not read. Each call casts afresh and sees the scene as the lines before it
  // left it.
  auto firstHit = [&](LayerMask mask, bool triggers = true) {
    return Physics(world).Raycast(kForward, hit, PhysicsWorld::kUnlimited, mask, triggers)
               ? hit.collider->sceneObject().name
               : std::string("none");
  };
  EXPECT_EQ(firstHit(LayerMask::Everything()), "Near");
  EXPECT_EQ(firstHit(LayerMask::Layer(0)), "Mid");
  EXPECT_EQ(firstHit(LayerMask::Layer(kBalls)), "Near");
  EXPECT_EQ(firstHit(LayerMask::Layer(3)), "none");

  // Each way of hiding the ball is undone before the next is tried, so a changed answer has a
  // single cause. No step runs in between: these changes must count at the next cast.
  nearBall->SetActive(false);
  EXPECT_EQ(firstHit(LayerMask::Layer(kBalls)), "Far");
  nearBall->SetActive(true);
  EXPECT_EQ(firstHit(LayerMask::Layer(kBalls)), "Near");
  nearBall->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(firstHit(LayerMask::Everything()), "Mid");
  nearBall->GetComponent<Collider>()->SetEnabled(true);

  mid->SetLayer(kBalls);  // a layer change counts at once
  EXPECT_EQ(firstHit(LayerMask::Layer(0)), "none");

  nearBall->GetComponent<Collider>()->isTrigger = true;
  EXPECT_EQ(firstHit(LayerMask::Everything(), true), "Near");
  // With triggers left out the ray goes on through Near and reports Mid, the next ball behind it.
  EXPECT_EQ(firstHit(LayerMask::Everything(), false), "Mid");
}

TEST(Raycast, HitsEachShapeOnItsSurface) {
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 eulerDegrees;
    int shape;  // 0 box, 1 capsule
    Vec3 size;  // box size, or capsule (radius, height, direction)
    Vec3 scale;
    float distance;
    // Zero means no particular normal is expected, only one of unit length. The turned box needs
    // this, since the ray meets it on an edge where two faces join.
    Vec3 normal;
  };
  // Distances are 5 less the shape's reach towards the ray. The scaled box reaches 1 * 3 = 3,
  // giving 2; the turned one reaches its half diagonal, the root of 2. A capsule's height includes
  // its caps, so a height of 3 lying along Z reaches 1.5 and gives 3.5, while side hits reach only
  // the radius. Tipping by 90 degrees about X lays the Y axis along Z, hence 3.5 again.
  const Case cases[] = {
      {"box", {0, 0, 5}, {0, 0, 0}, 0, {2, 2, 2}, {1, 1, 1}, 4, {0, 0, -1}},
      {"scaled box", {0, 0, 5}, {0, 0, 0}, 0, {2, 2, 2}, {1, 1, 3}, 2, {0, 0, -1}},
      {"box turned 45 degrees",
       {0, 0, 5},
       {0, 45, 0},
       0,
       {2, 2, 2},
       {1, 1, 1},
       5 - std::sqrt(2.0f),
       {0, 0, 0}},
      {"capsule along z, end cap", {0, 0, 5}, {0, 0, 0}, 1, {0.5f, 3, 2}, {1, 1, 1}, 3.5f, {0, 0, -1}},
      {"capsule along y, side", {0, 0, 5}, {0, 0, 0}, 1, {0.5f, 3, 1}, {1, 1, 1}, 4.5f, {0, 0, -1}},
      {"capsule along x, side", {0, 0, 5}, {0, 0, 0}, 1, {1, 4, 0}, {1, 1, 1}, 4, {0, 0, -1}},
      {"capsule tipped onto z", {0, 0, 5}, {90, 0, 0}, 1, {0.5f, 3, 1}, {1, 1, 1}, 3.5f, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the earlier shapes out of the ray's way.
    TestWorld world;
    SceneObject* o = world.Create(c.what);
    o->transform().SetPosition(c.position);
    o->transform().SetEulerAngles(c.eulerDegrees);
    o->transform().SetLocalScale(c.scale);
    if (c.shape == 0) {
      o->AddComponent<BoxCollider>()->size = c.size;
    } else {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->radius = c.size.x;
      cap->height = c.size.y;
      // The direction travels in the float z of the size vector: 0 is X, 1 is Y and 2 is Z.
      cap->direction = static_cast<int>(c.size.z);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics(world).Raycast(kForward, hit)) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
    if (c.normal != Vec3(0)) {
      EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f) << c.what;
    } else {
      EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << c.what;
    }
  }
}

TEST(Raycast, GlancingHitsFromFarAwayLieOnTheSphere) {
  // A ball 60 m away, met nearly at its rim: the entry must not lose millimetres to the
  // difference of two large, nearly equal squares. Static balls are tested by the ray tree,
  // balls on a body by the collider's own test.
  for (const bool onBody : {false, true}) {
    TestWorld world;
    const Vec3 centre{0.5f, 1.0f, 60.0f};
    // The squared radius is 0.09 while the squared distance is about 3600, where neighbouring
    // floats are already some 0.00024 apart. Subtracting such squares would swallow much of what
    // decides a hit near the rim.
    constexpr float kRadius = 0.3f;
    SceneObject* ball = Ball(world, "Ball", centre, kRadius);
    if (onBody) ball->AddComponent<Rigidbody>()->useGravity = false;
    const Vec3 origin{0.2f, -0.4f, 0.0f};
    for (int k = 0; k < 40; ++k) {
      const float offset = kRadius * (0.95f + 0.00125f * static_cast<float>(k));  // up to 0.999 r
      // The aim point lies beside the centre but inside the ball, so each ray must hit, however
      // narrowly. The direction is passed on unnormalized, about 60 long.
      const Vec3 aim = centre + Vec3(offset, 0, 0);
      RaycastHit hit;
      ASSERT_TRUE(Physics(world).Raycast({origin, aim - origin}, hit))
          << (onBody ? "body, " : "static, ") << k;
      EXPECT_NEAR(glm::length(hit.point - centre), kRadius, 1e-4f) << (onBody ? "body, " : "static, ") << k;
      // Both vectors have unit length, so a dot product of 1 means that the normal points straight
      // out from the centre.
      EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(hit.point - centre)), 1.0f, 1e-4f);
    }
  }
}

TEST(Raycast, ReportsThePointAndNormalOfTheHitThatStaysNearest) {
  // The walk reaches candidates by their bounds, so a farther hit may be taken first and then
  // replaced: the point and normal must be the nearest hit's, whatever its shape.
  struct BallDef {
    Vec3 centre;
    float radius;
    bool onBody;  // on a rigidbody instead of static
  };
  // The defaults let a case write {} for no box at all; such a case must have ballWins set,
  // because the box pointer stays null.
  struct BoxDef {
    float size = 0;  // a cube; no box when 0
    float turn = 0;  // degrees about Y
    Vec3 centre{0, 0, 0};
  };
  struct Case {
    const char* what;
    BallDef ball;
    BoxDef box;
    Vec3 from;  // the ray runs along +Z from here
    bool ballWins;
    Vec3 point, normal;
  };
  const Vec3 o(0), facing(0, 0, -1);  // facing: back along the ray
  // For the ball off centre, the ray passes 0.3 beside the centre of a ball of radius 0.5, so it
  // enters sqrt(0.25 - 0.09) = 0.4 before z = 5, at 4.6. The normal is that point less the centre,
  // over the radius: (-0.3, 0, -0.4) / 0.5 = (-0.6, 0, -0.8). An off-centre hit tells the true
  // normal apart from one that merely faces back along the ray.
  const Case cases[] = {
      {"ball off centre", {{0.3f, 0, 5}, 0.5f, false}, {}, o, true, {0, 0, 4.6f}, {-0.6f, 0, -0.8f}},
      {"body's ball off centre", {{0.3f, 0, 5}, 0.5f, true}, {}, o, true, {0, 0, 4.6f}, {-0.6f, 0, -0.8f}},
      // The big ball's bounds begin at z 8, the box's at 8.7, the ball itself at 9.13.
      {"box in a ball's bounds",
       {{0, 0, 10}, 2, false},
       {0.2f, 0, {0, 1.8f, 8.8f}},
       {0, 1.8f, 0},
       false,
       {0, 1.8f, 8.7f},
       facing},
      // The turned box's bounds begin at z 4.59, the ball's at 4.7, the box itself at 5.59.
      {"ball before a turned box",
       {{1, 0, 5}, 0.3f, false},
       {2, 45, {0, 0, 6}},
       {1, 0, 0},
       true,
       {1, 0, 4.7f},
       facing},
      {"body's ball before a box",
       {{1, 0, 5}, 0.3f, true},
       {2, 45, {0, 0, 6}},
       {1, 0, 0},
       true,
       {1, 0, 4.7f},
       facing},
  };
  for (const Case& c : cases) {
    TestWorld world;
    SceneObject* ball = Ball(world, "Ball", c.ball.centre, c.ball.radius);
    if (c.ball.onBody) ball->AddComponent<Rigidbody>()->useGravity = false;
    SceneObject* box = nullptr;
    if (c.box.size > 0) {
      box = world.Create("Box");
      box->transform().SetPosition(c.box.centre);
      box->transform().SetEulerAngles({0, c.box.turn, 0});
      box->AddComponent<BoxCollider>()->size = Vec3(c.box.size);
    }
    world.Step(1, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics(world).Raycast({c.from, {0, 0, 1}}, hit)) << c.what;
    EXPECT_EQ(hit.collider, (c.ballWins ? ball : box)->GetComponent<Collider>()) << c.what;
    // The rigidbody must belong to the winning hit as well: null for a static ball or the box,
    // even if a body was also in the scene.
    EXPECT_EQ(hit.rigidbody, c.ballWins && c.ball.onBody ? ball->GetComponent<Rigidbody>() : nullptr)
        << c.what;
    EXPECT_NEAR(hit.distance, c.point.z - c.from.z, 1e-4f) << c.what;
    EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-4f) << c.what;
  }
}

TEST(Raycast, SeesStaticCollidersWhereTheirTransformIsNow) {
  TestWorld world;
  SceneObject* ball = Ball(world, "Spike", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  ball->transform().SetPosition({0, 0, 8});  // no physics step in between
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-5f);
  // Scale multiplies the radius: 0.5 * 2 = 1, so the surface moves from 7.5 to 7 without a step.
  ball->transform().SetLocalScale({2, 2, 2});
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_NEAR(hit.distance, 7.0f, 1e-5f);
  auto* sphere = ball->GetComponent<SphereCollider>();
  sphere->radius = 1;  // a field changed in code counts once announced, from the next step on
  sphere->FieldsChanged();
  // Unlike the transform changes above, the new radius is looked for only after a step. It is
  // scaled too: 8 - 1 * 2 = 6.
  world.Step(1, 0.02f);
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_NEAR(hit.distance, 6.0f, 1e-5f);
}

TEST(Raycast, SeesCollidersThatJoinLeaveOrFallSinceTheLastCast) {
  TestWorld world;
  Ball(world, "Far", {0, 0, 9});
  RaycastHit hit;
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Far");

  SceneObject* near = Ball(world, "Near", {0, 0, 3});
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Near") << "joined after the first cast";
  near->GetComponent<SphereCollider>()->SetEnabled(false);
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Far") << "disabled";
  // Enabled again before it is destroyed, so that its absence afterwards comes from the
  // destruction and not from the disabling.
  near->GetComponent<SphereCollider>()->SetEnabled(true);
  world.scene().Destroy(near);
  world.Step();
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Far") << "destroyed";

  // A falling body is found where the steps have taken it, not where it was when last seen.
  SceneObject* stone = Ball(world, "Stone", {0, 0, 6});
  stone->AddComponent<Rigidbody>();
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Stone");
  world.StepSeconds(0.5f);
  // The height is read back rather than computed, so the test depends on neither the gravity nor
  // the step size. Falling more than 0.8 takes a ball of radius 0.5 clear of the ray through the
  // origin.
  const float y = stone->transform().position().y;
  ASSERT_LT(y, -0.8f);
  ASSERT_TRUE(Physics(world).Raycast({{0, y, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Stone");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Far") << "the stone has fallen out of the way";
}

TEST(Raycast, IgnoresCollidersThatContainItsOrigin) {
  TestWorld world;
  Ball(world, "Around", {0, 0, 0}, 2.0f);
  Ball(world, "Ahead", {0, 0, 5});
  RaycastHit hit;
  // The origin lies inside Around, whose far side is at distance 2. A ray must not report that way
  // out, so the first hit is Ahead.
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider->sceneObject().name, "Ahead");
}

// The body sits on the parent and the shapes on its children, so a hit must name the child's
// collider together with the parent's rigidbody.
TEST(Raycast, HitsTheRightPartOfACompoundBody) {
  TestWorld world;
  SceneObject* body = world.Create("Body");
  body->transform().SetPosition({0, 0, 5});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->useGravity = false;
  SceneObject* top = world.Create("Top", &body->transform());
  top->transform().SetLocalPosition({0, 2, 0});
  top->AddComponent<BoxCollider>();
  SceneObject* bottom = world.Create("Bottom", &body->transform());
  bottom->AddComponent<SphereCollider>();
  world.Step(1, 0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics(world).Raycast({{0, 2, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, top->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  ASSERT_TRUE(Physics(world).Raycast(kForward, hit));
  EXPECT_EQ(hit.collider, bottom->GetComponent<Collider>());
  // The body moved by its transform: the ray finds its parts at their new places.
  body->transform().SetPosition({0, 0, 9});
  // No step has run since the move. The part's front face was at 4.5 with the body at z = 5, so it
  // is now at 8.5.
  ASSERT_TRUE(Physics(world).Raycast({{0, 2, 0}, {0, 0, 1}}, hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-5f);
}

TEST(LayerMask, NamesComeFromTheContentLayerTable) {
  const int balls = LayerMask::NameToLayer("DnaBall");  // named in content/layers.json
  // An unknown name gives -1, which must not reach the shift below, so the test stops here if the
  // table lacks the name.
  ASSERT_GT(balls, 0);
  EXPECT_EQ(LayerMask::LayerToName(balls), "DnaBall");
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  const LayerMask mask = LayerMask::GetMask({"DnaBall", "NoSuchLayer", "Default"});
  // The unknown name adds no bit. Default is layer 0, which supplies the 1.
  EXPECT_EQ(mask.value, (1 << balls) | 1);
  EXPECT_TRUE(LayerMask::Layer(31).Contains(31));
  // Layers run from 0 to 31; 32 is past the end and must give a mask that does not claim to
  // contain it.
  EXPECT_FALSE(LayerMask::Layer(32).Contains(32));
  EXPECT_TRUE(LayerMask::Everything().Contains(31));
}
