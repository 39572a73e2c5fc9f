/*
 * Builds one scene with a solid ledge, a trigger above it and a body above both, then probes
 * downward from a table of points. A case with a height expects the ledge's top; one with nullopt
 * expects no ground.
 */
#include "platform/physics/ground_probe.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

TEST(GroundHeightBelow, FindsTheTopOfTheSolidColliderBelowPassingTriggersAndTheBodyItself) {
  TestWorld world;
  SceneObject* ledge = world.Create("Ledge");
  ledge->transform().SetPosition({0, 1, 0});
  ledge->AddComponent<BoxCollider>()->size = {2, 0.2f, 2};  // top at y = 1.1
  SceneObject* mist = world.Create("Mist");
  mist->transform().SetPosition({0, 2, 0});
  auto* trigger = mist->AddComponent<BoxCollider>();
  trigger->size = {2, 0.2f, 2};
  trigger->isTrigger = true;
  SceneObject* body = world.Create("Body");
  body->transform().SetPosition({0, 3, 0});
  body->AddComponent<SphereCollider>()->radius = 0.5f;
  PhysicsWorld& physics = world.scene().System<PhysicsWorld>();

  // The ledge ends at x = 1, so a probe at x = 4 passes beside it. From y = 3 a limit of 1.5
  // reaches down to y = 1.5, past the trigger but short of 1.1.
  const struct {
    Vec3 point;
    float maxDistance;
    std::optional<float> ground;
  } cases[] = {
      {{0, 3, 0}, 50, 1.1f},            // from inside the body, under the trigger: the ledge
      {{0, 1.5f, 0}, 50, 1.1f},         // between the ledge and the trigger
      {{4, 3, 0}, 50, std::nullopt},    // nothing below
      {{0, 3, 0}, 1.5f, std::nullopt},  // the ledge is farther down than the probe looks
  };
  for (const auto& c : cases) {
    const std::optional<float> ground = GroundHeightBelow(physics, c.point, c.maxDistance);
    // Both sides must agree before either is dereferenced below; a mismatch ends the test here.
    ASSERT_EQ(ground.has_value(), c.ground.has_value())
        << c.point.x << "," << c.point.y << " within " << c.maxDistance;
    if (ground) {
      EXPECT_NEAR(*ground, *c.ground, 1e-4f);
    }
  }
}
