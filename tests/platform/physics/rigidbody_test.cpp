/*
 * Checks how bodies behave under a fixed-step physics world: falling and resting, forces, frozen
 * axes, scripted moves, teleports, parenting and static colliders that move. Each test builds its
 * own TestWorld, so no state carries over from one to the next or between the cases of a loop.
 * Bodies are set up through components, the world is advanced by a number of 0.02 s steps, and the
 * result is read back from the transform, the body or a ray cast. Several changes are expected to
 * show only after a further step, so the order of write, step and check matters. Expected values
 * are mostly worked out from step count times step length, with tolerances for contacts and
 * integration.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Nothing sets a position, so the slab stays centred on the origin, and the tests count on that: a
// unit box at rest on it has its centre at y = 0.5 + 0.5 = 1.
SceneObject* MakeGround(TestWorld& world) {
  SceneObject* ground = world.Create("Ground");
  ground->AddComponent<BoxCollider>()->size = {20, 1, 20};  // top face at y = 0.5
  return ground;
}

// The body is dynamic and under gravity unless the caller changes it, which must happen before the
// first step to have a clean start. The collider keeps its default size, a unit cube, which the
// resting heights in the tests rely on.
Rigidbody* MakeBox(TestWorld& world, const Vec3& at, const char* name = "Box") {
  SceneObject* box = world.Create(name);
  box->transform().SetPosition(at);
  box->AddComponent<BoxCollider>();
  return box->AddComponent<Rigidbody>();
}

/// Calls MovePosition by a fixed offset every physics step.
class Walker : public Component {
 public:
  static constexpr const char* kTypeName = "TestWalker";
  Vec3 stepOffset{0, 0, 0};
  // The target is measured from where the body is now, not from a running total. A body held back
  // by a wall therefore asks for the same small offset again at every step, and its target never
  // runs away behind the wall. The object must carry a Rigidbody, as the result of the lookup is
  // used unchecked.
  void OnFixedUpdate() override {
    auto* rb = sceneObject().GetComponent<Rigidbody>();
    rb->MovePosition(rb->position() + stepOffset);
  }
};

}  // namespace

TEST(Rigidbody, FallsAndComesToRestOnABox) {
  TestWorld world;
  MakeGround(world);
  Rigidbody* rb = MakeBox(world, {1, 5, -2});
  // Ten steps are 0.2 s, enough for about 1.96 m/s of fall but far too short to cover the 4 m down
  // to rest, so the body is caught in mid-air here.
  world.Step(10, kStep);
  EXPECT_LT(rb->transform().position().y, 5.0f) << "gravity pulls it down";
  EXPECT_LT(rb->velocity().y, -1.0f);
  // The 4 m drop takes about 0.9 s; the rest of these 2.8 s lets the box settle before its speed
  // is compared with zero.
  world.Step(140, kStep);
  const Vec3 p = rb->transform().position();
  EXPECT_NEAR(p.y, 1.0f, 0.03f) << "rests with its unit box on the ground's top face";
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  EXPECT_NEAR(p.z, -2.0f, 1e-3f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
  // The absolute value is needed because q and -q are the same rotation: a dot product of either 1
  // or -1 against the identity means the box has not turned.
  EXPECT_NEAR(std::abs(glm::dot(rb->transform().rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-4f) << "lands flat";
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndEveryForceMode) {
  TestWorld world;
  Rigidbody* rb = MakeBox(world, {0, 3, 0});
  rb->isKinematic = true;
  // The forces are given again before every step, so a mode that was merely stored while the body
  // is kinematic would pile up over the twenty rounds.
  for (int i = 0; i < 20; ++i) {
    rb->AddForce({100, 100, 0}, ForceMode::Force);
    rb->AddForce({0, 100, 0}, ForceMode::Acceleration);
    rb->AddForce({5, 0, 5}, ForceMode::Impulse);
    rb->AddForce({0, 0, 7}, ForceMode::VelocityChange);
    world.Step(1, kStep);
  }
  EXPECT_EQ(rb->transform().position(), Vec3(0, 3, 0));
  EXPECT_EQ(rb->velocity(), Vec3(0));

  // Turned dynamic again it falls, and leaves nothing of the ignored forces behind.
  rb->isKinematic = false;
  // Had the VelocityChange calls been kept, Z alone would now show 20 * 7 = 140 m/s. Only X and Z
  // are compared with zero, since gravity is acting on Y again.
  world.Step(5, kStep);
  EXPECT_LT(rb->transform().position().y, 3.0f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-5f);
}

TEST(Rigidbody, KinematicBodyPushesDynamicBodiesAside) {
  TestWorld world;
  Rigidbody* pusher = MakeBox(world, {-3, 0, 0}, "Pusher");
  pusher->isKinematic = true;
  Rigidbody* pushed = MakeBox(world, {0, 0, 0}, "Pushed");
  pushed->useGravity = false;
  // Fifty moves of 0.1 take the pusher from x = -3 to x = 2. Its front face starts 2 units short
  // of the other box, so contact comes after about twenty steps and the remaining ones do the
  // shoving.
  for (int i = 0; i < 50; ++i) {
    pusher->MovePosition(pusher->position() + Vec3(0.1f, 0, 0));
    world.Step(1, kStep);
  }
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f) << "a kinematic move is exact";
  // At the end the pusher's front face is at 2 + 0.5 = 2.5, so a centre beyond that cannot be a
  // box left behind or passed through.
  EXPECT_GT(pushed->transform().position().x, 2.5f) << "the dynamic box was shoved ahead";
}

TEST(Rigidbody, ForceModesChangeVelocityByTheirOwnRule) {
  struct Case {
    ForceMode mode;
    Vec3 input;
    Vec3 expected;  // velocity after one 0.02 s step, mass 2 kg
  };
  // With 2 kg and 0.02 s, an input of 10 along X gives 10 / 2 * 0.02 = 0.1 m/s as a force, 10 *
  // 0.02 = 0.2 as an acceleration, 10 / 2 = 5 as an impulse and 10 as a velocity change: only the
  // first two depend on the step length, and only Force and Impulse on the mass.
  const Case cases[] = {
      {ForceMode::Force, {10, 0, -4}, {10 / 2.0f * kStep, 0, -4 / 2.0f * kStep}},
      {ForceMode::Acceleration, {10, 0, -4}, {10 * kStep, 0, -4 * kStep}},
      {ForceMode::Impulse, {10, 0, -4}, {5, 0, -2}},
      {ForceMode::VelocityChange, {10, 0, -4}, {10, 0, -4}},
  };
  for (const Case& c : cases) {
    TestWorld world;
    Rigidbody* rb = MakeBox(world, {0, 0, 0});
    rb->mass = 2;
    rb->useGravity = false;
    rb->AddForce(c.input, c.mode);
    world.Step(1, kStep);
    // Kept by value, so the velocity after the second step can be compared with it.
    const Vec3 v = rb->velocity();
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(v[axis], c.expected[axis], 1e-4f)
          << "mode " << static_cast<int>(c.mode) << " axis " << axis;
    // A force lasts one step only; an impulse is not applied twice.
    world.Step(1, kStep);
    EXPECT_NEAR(glm::length(rb->velocity() - v), 0.0f, 1e-4f) << "mode " << static_cast<int>(c.mode);
  }
}

// Each body gets the same push and spin on all three axes, so whatever fails to move or turn is
// held by its flags alone. There is no ground, which keeps contacts out of the result.
TEST(Rigidbody, EachConstraintFlagFreezesItsOwnAxis) {
  using C = RigidbodyConstraints;
  struct Case {
    RigidbodyConstraints flags;
    glm::bvec3 frozenMove;
    glm::bvec3 frozenTurn;
  };
  const Case cases[] = {
      {C::None, {false, false, false}, {false, false, false}},
      {C::FreezePositionX, {true, false, false}, {false, false, false}},
      {C::FreezePositionY, {false, true, false}, {false, false, false}},
      {C::FreezePositionZ, {false, false, true}, {false, false, false}},
      {C::FreezeRotationX, {false, false, false}, {true, false, false}},
      {C::FreezeRotationY, {false, false, false}, {false, true, false}},
      {C::FreezeRotationZ, {false, false, false}, {false, false, true}},
      {C::FreezeRotation, {false, false, false}, {true, true, true}},
      {C::FreezePositionX | C::FreezeRotationY, {true, false, false}, {false, true, false}},
      {static_cast<C>(126), {true, true, true}, {true, true, true}},
  };
  for (const Case& c : cases) {
    TestWorld world;
    Rigidbody* rb = MakeBox(world, {0, 0, 0});
    rb->constraints = c.flags;
    world.Step(1, kStep);                                // the flags reach the physics world
    rb->AddForce({3, 3, 3}, ForceMode::VelocityChange);  // gravity adds to Y as well
    rb->SetAngularVelocity({2, 2, 2});
    world.Step(10, kStep);
    const Vec3 p = rb->transform().position();
    const Vec3 w = rb->angularVelocity();
    const int flags = static_cast<int>(c.flags);
    for (int axis = 0; axis < 3; ++axis) {
      if (c.frozenMove[axis]) {
        // Compared exactly: the body starts at the origin, and a frozen axis may not drift even by
        // a rounding error.
        EXPECT_EQ(p[axis], 0.0f) << "flags " << flags << " axis " << axis;
      } else {
        // A free axis covers about 3 m/s * 0.2 s = 0.6 m. Gravity takes roughly 0.26 m of that
        // from Y, which still leaves it well above the limit.
        EXPECT_GT(std::abs(p[axis]), 0.1f) << "flags " << flags << " axis " << axis;
      }
      if (c.frozenTurn[axis]) {
        EXPECT_EQ(w[axis], 0.0f) << "flags " << flags << " axis " << axis;
      } else {
        EXPECT_GT(std::abs(w[axis]), 0.1f) << "flags " << flags << " axis " << axis;
      }
    }
    if (c.frozenTurn == glm::bvec3(true)) {
      EXPECT_NEAR(std::abs(glm::dot(rb->transform().rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    }
  }
}

TEST(Rigidbody, MovePositionReachesItsTargetUnlessAWallStopsIt) {
  for (const bool wall : {false, true}) {
    TestWorld world;
    if (wall) {
      SceneObject* w = world.Create("Wall");
      w->transform().SetPosition({3, 0, 0});
      w->AddComponent<BoxCollider>()->size = {1, 4, 4};  // near face at x = 2.5
    }
    SceneObject* ball = world.Create("Ball");
    ball->AddComponent<SphereCollider>();  // radius 0.5
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    ball->AddComponent<Walker>()->stepOffset = {0.1f, 0, 0};  // 5 m/s
    // Sixty steps of 0.1 would reach x = 6. With the wall in place, the sphere's centre has to
    // stop one radius before the face, at 2.5 - 0.5 = 2.
    world.Step(60, kStep);
    const float x = ball->transform().position().x;
    if (wall) {
      EXPECT_NEAR(x, 2.0f, 0.05f) << "stopped with its surface on the wall";
    } else {
      EXPECT_NEAR(x, 6.0f, 1e-3f) << "every step reaches its target";
    }
    EXPECT_NEAR(ball->transform().position().y, 0.0f, 1e-3f);
    // Stopping the moves leaves no velocity behind: no drift, and no rebound off the wall.
    ball->GetComponent<Walker>()->SetEnabled(false);
    // Ten more steps are 0.2 s, in which a leftover 5 m/s would carry the ball a whole metre, far
    // outside the 0.02 allowed.
    world.Step(10, kStep);
    EXPECT_NEAR(ball->transform().position().x, x, 0.02f);
  }
}

TEST(Rigidbody, MovePositionKeepsGravityActing) {
  TestWorld world;
  Rigidbody* rb = MakeBox(world, {0, 10, 0});
  rb->sceneObject().AddComponent<Walker>()->stepOffset = {0, 0, 0.2f};
  world.Step(25, kStep);  // half a second
  const Vec3 p = rb->transform().position();
  EXPECT_NEAR(p.z, 5.0f, 1e-3f);
  // The formula gives a drop of about 1.23 m in half a second. Integrating in 0.02 s steps can
  // differ from it by some 0.05 m, hence the wide tolerance; a body whose moves cancelled gravity
  // would still be at 10.
  EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f * 0.25f, 0.15f) << "falls as it would without the moves";
}

TEST(Rigidbody, MoveRotationTurnsEvenWithEveryRotationFrozen) {
  TestWorld world;
  MakeGround(world);
  Rigidbody* rb = MakeBox(world, {0, 1, 0});
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  const Quat target = AngleAxis(90, axis::kUp);
  // A quarter turn about the vertical leaves the box's footprint on the ground unchanged, so the
  // contact gives no reason for the turn to fall short.
  rb->MoveRotation(target);
  world.Step(1, kStep);
  EXPECT_NEAR(std::abs(glm::dot(rb->transform().rotation(), target)), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(rb->rotation(), target)), 1.0f, 1e-5f);
}

TEST(Rigidbody, TransformWrittenByGameCodeTeleportsTheBodyAndKeepsItsVelocity) {
  TestWorld world;
  Rigidbody* rb = MakeBox(world, {0, 0, 0});
  rb->useGravity = false;
  rb->SetVelocity({1, 0, 0});
  world.Step(1, kStep);
  // This also puts X back to 0 after the first step had moved it. The next step must therefore end
  // at one step's travel, 1 m/s * 0.02 s = 0.02, and not at 0.04.
  rb->transform().SetPosition({0, 0.5f, 0});
  EXPECT_EQ(rb->position(), Vec3(0, 0.5f, 0)) << "the body follows before the next step";
  world.Step(1, kStep);
  EXPECT_NEAR(rb->transform().position().x, kStep, 1e-5f);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
}

TEST(Rigidbody, CollidersOnChildrenFormOneBody) {
  TestWorld world;
  MakeGround(world);
  SceneObject* body = world.Create("Body");
  body->transform().SetPosition({0, 4, 0});
  auto* rb = body->AddComponent<Rigidbody>();
  // Only the sphere, one unit to the side of the body's origin, will touch the ground; free to
  // rotate, the body would tip over it and the resting height would not be 1.5.
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  SceneObject* left = world.Create("Left", &body->transform());
  left->transform().SetLocalPosition({-1, 0, 0});
  left->AddComponent<BoxCollider>();
  SceneObject* right = world.Create("Right", &body->transform());
  right->transform().SetLocalPosition({1, 0, 0});
  right->AddComponent<SphereCollider>()->center = {0, -0.5f, 0};
  world.Step(150, kStep);
  // The sphere's bottom (0.5 + 0.5 below the body) reaches the ground before the box's (0.5).
  EXPECT_NEAR(body->transform().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(left->transform().position().x, -1.0f, 1e-3f) << "the children move with the body";
  EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);

  // Re-parented away from the body, a collider becomes static where it is.
  right->transform().SetParent(nullptr);
  // Neither child is given a new position after this, and the left one is expected to remain at y
  // = 1.5: letting go of the parent keeps the place in the world.
  left->transform().SetParent(nullptr);
  world.Step(1, kStep);
  EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  // One second of free fall is about 4.9 m, which takes the body from 1.5 to well below zero.
  world.Step(50, kStep);
  EXPECT_LT(body->transform().position().y, 0.0f) << "with no colliders left it falls through the ground";
  EXPECT_NEAR(left->transform().position().y, 1.5f, 0.03f);
}

TEST(Rigidbody, InstantiatedTemplateCopiesFieldsAndSimulates) {
  TestWorld world;
  // The template scene is never stepped here; only the copy made in the world's own scene is
  // simulated.
  Scene templates(Scene::Mode::Dormant);
  SceneObject* wall = templates.CreateObject("Pieces");
  for (int i = 0; i < 3; ++i) {
    SceneObject* piece = templates.CreateObject("Piece", &wall->transform());
    // Pieces 1 wide are set 1.5 apart, so gaps of 0.5 keep them from touching and disturbing each
    // other once they are dynamic.
    piece->transform().SetLocalPosition({static_cast<float>(i) * 1.5f, 0, 0});
    piece->AddComponent<BoxCollider>()->size = {1, 2, 0.5f};
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 3;
    rb->constraints = RigidbodyConstraints::FreezeRotationZ;
  }
  SceneObject* copy = world.scene().Instantiate(*wall, nullptr, {0, 5, 0}, Quat(1, 0, 0, 0));
  world.Step(5, kStep);
  std::vector<Rigidbody*> pieces = copy->GetComponentsInChildren<Rigidbody>();
  ASSERT_EQ(pieces.size(), 3u);
  for (Rigidbody* rb : pieces) {
    EXPECT_EQ(rb->mass, 3.0f);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(rb->sceneObject().GetComponent<BoxCollider>()->size, Vec3(1, 2, 0.5f));
    EXPECT_EQ(rb->transform().position().y, 5.0f) << "kinematic pieces hang in place";
    // This has to come before the force, because a kinematic body ignores AddForce.
    rb->isKinematic = false;
    rb->AddForce({0, 0, 600}, ForceMode::Force);  // 600 N on 3 kg for one step: 4 m/s
  }
  world.Step(1, kStep);
  for (Rigidbody* rb : pieces) EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-3f);
}

TEST(Rigidbody, MovePositionWalksAlongTheGroundDespiteFriction) {
  TestWorld world;
  MakeGround(world);
  Rigidbody* rb = MakeBox(world, {0, 1, 0});
  rb->constraints = RigidbodyConstraints::FreezeRotation;
  world.Step(20, kStep);                                                // settle
  rb->sceneObject().AddComponent<Walker>()->stepOffset = {0, 0, 0.2f};  // 10 m/s
  world.Step(40, kStep);
  // Forty moves of 0.2 make 8; friction that held the box back at each step would add up to a
  // visible shortfall.
  EXPECT_NEAR(rb->transform().position().z, 8.0f, 0.05f);
  EXPECT_NEAR(rb->transform().position().y, 1.0f, 0.03f) << "stays on the ground, no hops";
}

TEST(Rigidbody, StaticColliderMovedByItsTransformIsSeenByRayCastsAndContacts) {
  // Each case moves a static platform from x = 0 to x = 10 (top face at y = 0.5) while a body
  // elsewhere moves every step, as in a race: the world must notice the one static that moved.
  struct Case {
    const char* how;
    // Plain function pointers are enough, as the lambdas capture nothing. The re-parenting case
    // passes false, and the platform's local position of zero then counts from the far holder,
    // which puts it at x = 10.
    void (*move)(SceneObject& platform, SceneObject& holder, SceneObject& farHolder);
  };
  const Case cases[] = {
      {"its own transform",
       [](SceneObject& p, SceneObject&, SceneObject&) {
         p.transform().SetPosition({10, 0, 0});
       }},
      {"its parent's transform",
       [](SceneObject&, SceneObject& holder, SceneObject&) {
         holder.transform().SetPosition({10, 0, 0});
       }},
      {"a new parent elsewhere", [](SceneObject& p, SceneObject&,
                                    SceneObject& far) { p.transform().SetParent(&far.transform(), false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld world;
    SceneObject* holder = world.Create("Holder");
    SceneObject* farHolder = world.Create("FarHolder");
    farHolder->transform().SetPosition({10, 0, 0});
    SceneObject* platform = world.Create("Platform", &holder->transform());
    platform->AddComponent<BoxCollider>()->size = {4, 1, 4};
    // The posts stand at x = -20 to -58, clear of both rays and of the dropped box; they give the
    // world other statics that stay put while the platform moves.
    for (int i = 0; i < 20; ++i) {
      SceneObject* post = world.Create("Post");
      post->transform().SetPosition({-20.0f - 2.0f * static_cast<float>(i), 0, 0});
      post->AddComponent<SphereCollider>();
    }
    Rigidbody* runner = MakeBox(world, {0, 0, 30}, "Runner");
    runner->useGravity = false;
    runner->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    PhysicsWorld& physics = world.scene().System<PhysicsWorld>();
    world.Step(3, kStep);
    RaycastHit hit;
    // The platform reaches 2 to each side of its centre, covering -2 to 2 before the move and 8 to
    // 12 after, so neither ray can hit it in both places.
    const Ray downAtNew{{10, 5, 0}, {0, -1, 0}};
    const Ray downAtOld{{0, 5, 0}, {0, -1, 0}};
    ASSERT_TRUE(physics.Raycast(downAtOld, hit)) << "the tree is built with the platform at the origin";
    EXPECT_FALSE(physics.Raycast(downAtNew, hit));

    c.move(*platform, *holder, *farHolder);
    world.Step(1, kStep);
    ASSERT_TRUE(physics.Raycast(downAtNew, hit)) << "seen where it is now";
    EXPECT_EQ(hit.collider, platform->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_FALSE(physics.Raycast(downAtOld, hit)) << "and no longer where it was";

    Rigidbody* dropped = MakeBox(world, {10, 3, 0}, "Dropped");
    // The 2 m fall takes about 0.64 s of these 2 s. Over the whole case the runner travels 104
    // steps at 3 m/s, about 6.2 units, and so passes z = 35 from its start at 30.
    world.Step(100, kStep);
    EXPECT_NEAR(dropped->transform().position().y, 1.0f, 0.03f) << "lands on the platform where it is now";
    EXPECT_GT(runner->transform().position().z, 35.0f) << "the other body kept moving meanwhile";
  }
}

TEST(Rigidbody, ColliderFieldsChangedInCodeCountAfterFieldsChanged) {
  TestWorld world;
  SceneObject* platform = world.Create("Platform");
  auto* box = platform->AddComponent<BoxCollider>();
  box->size = {4, 1, 4};
  Rigidbody* runner = MakeBox(world, {0, 0, 30}, "Runner");
  runner->useGravity = false;
  runner->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  world.Step(3, kStep);
  // Four wide, the box ends at x = 2; thirty wide, it ends at x = 15. The ray and the dropped box
  // at x = 12 can only meet the new size.
  box->size = {30, 1, 4};
  box->FieldsChanged();
  // The ray cast comes after a step, as in the test above, so the changed shape has been taken
  // into the physics world by then.
  world.Step(1, kStep);
  RaycastHit hit;
  ASSERT_TRUE(world.scene().System<PhysicsWorld>().Raycast({{12, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, box);
  Rigidbody* dropped = MakeBox(world, {12, 3, 0}, "Dropped");
  world.Step(100, kStep);
  EXPECT_NEAR(dropped->transform().position().y, 1.0f, 0.03f) << "lands on the widened platform";
}

// More bodies touching at once than the contact pools made up front hold: every one still rests
// on the ground (the contacts past the pools are made one by one).
TEST(Rigidbody, MoreContactsThanThePoolsHoldStillCollide) {
  TestWorld world;
  SceneObject* ground = world.Create("Ground");
  ground->AddComponent<BoxCollider>()->size = {80, 1, 80};  // top face at y = 0.5
  std::vector<Rigidbody*> boxes;
  // The grid runs from -38 to 38 in both directions, inside the ground's edges at 40, and its
  // spacing of 4 leaves 3 between neighbours: the boxes touch the ground but not one another.
  for (int x = 0; x < 20; ++x)
    for (int z = 0; z < 20; ++z)
      boxes.push_back(MakeBox(
          world, {-38.0f + 4.0f * static_cast<float>(x), 1.2f, -38.0f + 4.0f * static_cast<float>(z)}));
  // The boxes start 0.2 above their resting height, a fall of about 0.2 s, so they land almost
  // together and the 1.2 s leave time to settle.
  world.Step(60, kStep);
  int resting = 0;
  // A box whose contact was dropped would sink through the ground and fail this height check, so
  // the count shows how many were lost.
  for (const Rigidbody* rb : boxes) resting += std::abs(rb->transform().position().y - 1.0f) < 0.05f ? 1 : 0;
  EXPECT_EQ(resting, 400);
}
