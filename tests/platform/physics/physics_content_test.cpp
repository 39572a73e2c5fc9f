/*
 * Loads a prefab from JSON text, compares the resulting components with the numbers in that text,
 * then steps the world to show that the loaded values drive the simulation. The component types
 * are registered before reading, because the text names them by type. Painter plays a component
 * from outside the physics code whose fields are filled the same way.
 */
#include <gtest/gtest.h>

#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
/// A game-side component with the kinds of physics fields that content fills.
class Painter : public Component {
 public:
  static constexpr const char* kTypeName = "TestPhysicsPainter";
  LayerMask collidables;
  ForceMode pushMode = ForceMode::Force;
  // The strings passed to Field are the keys in the prefab text, so renaming one means changing
  // the other.
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "collidables", collidables);
    Field(v, "pushMode", pushMode);
  }
};
}  // namespace

TEST(PhysicsContent, ComponentsLoadFromContentAndSimulate) {
  TestWorld world;
  AddComponentRegistration(&RegisterPhysicsComponents);
  ComponentRegistry::Register<Painter>();
  SceneObject* o = ReadPrefabText(R"({
    "name": "Dino", "position": [0, 3, 0],
    "components": [
      {"type": "Rigidbody", "mass": 2.5, "drag": 0.5, "angularDrag": 1, "useGravity": false,
       "isKinematic": true, "constraints": 112},
      {"type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": 2, "center": [0, 0.5, 0]},
      {"type": "TestPhysicsPainter", "collidables": 512, "pushMode": "VelocityChange"}],
    "children": [
      {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
      {"name": "Feet", "components": [{"type": "BoxCollider", "size": [1, 0.2, 2], "enabled": false}]}]
  })",
                                  world.scene());
  ASSERT_NE(o, nullptr) << (world.log().empty() ? "" : world.log().front());
  auto* rb = o->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass, 2.5f);
  EXPECT_EQ(rb->drag, 0.5f);
  EXPECT_EQ(rb->angularDrag, 1.0f);
  EXPECT_FALSE(rb->useGravity);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezeRotation);
  auto* capsule = o->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(capsule->LocalShape(), (ColliderShape{ColliderShape::Kind::Capsule, {0.25f, 1.5f, 0}, 2}));
  EXPECT_EQ(capsule->center, Vec3(0, 0.5f, 0));
  EXPECT_TRUE(o->Find("Sensor")->GetComponent<SphereCollider>()->isTrigger);
  EXPECT_FALSE(o->Find("Feet")->GetComponent<BoxCollider>()->enabled());
  auto* painter = o->GetComponent<Painter>();
  // 512 is 1 << 9: the content number is a set of layer bits, not a layer index, so layer 9 is in
  // the mask and layer 0 is not.
  EXPECT_TRUE(painter->collidables.Contains(9));
  EXPECT_FALSE(painter->collidables.Contains(0));
  EXPECT_EQ(painter->pushMode, ForceMode::VelocityChange);

  // The loaded body works: kinematic it hangs; dynamic it takes the push its content names.
  world.Step(3, 0.02f);
  EXPECT_EQ(o->transform().position(), Vec3(0, 3, 0));
  rb->isKinematic = false;
  rb->AddForce({0, 0, 4}, painter->pushMode);
  world.Step(1, 0.02f);
  // VelocityChange leaves the mass out: 4 goes straight into the velocity, where dividing by the
  // mass of 2.5 would give 1.6. Drag then divides by 1.01, which leaves about 3.96.
  EXPECT_NEAR(rb->velocity().z, 4.0f / (1 + 0.5f * 0.02f), 1e-3f) << "the push, less one step of drag";
  RaycastHit hit;
  // The ray runs at y = 3.5 because the capsule's center lifts it 0.5 above the body. The sensor's
  // radius of 2 would be met before the capsule if triggers counted.
  ASSERT_TRUE(world.scene().System<PhysicsWorld>().Raycast({{0, 3.5f, -5}, {0, 0, 1}}, hit, 100,
                                                           LayerMask::Everything(), false));
  EXPECT_EQ(hit.collider, capsule) << "the trigger is skipped and the disabled feet are not there";
}
