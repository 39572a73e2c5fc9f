#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;
using Entries = std::vector<std::string>;

/// Records "<object>:<other collider's object>" for every OnTriggerEnter it receives.
class Probe : public Component {
 public:
  static constexpr const char* kTypeName = "TestTriggerProbe";
  Entries* out = nullptr;
  void OnTriggerEnter(Collider& other) override {
    out->push_back(sceneObject().name + ":" + other.sceneObject().name);
  }
};

/// What a receiver does to the other collider when it enters.
class Reaction : public Component {
 public:
  static constexpr const char* kTypeName = "TestTriggerReaction";
  enum class Kind { DisableOther, DestroyOther, DestroyOtherNow, DestroySelfNow, DeactivateSelf };
  Kind kind = Kind::DisableOther;
  void OnTriggerEnter(Collider& other) override {
    switch (kind) {
      case Kind::DisableOther:
        other.SetEnabled(false);
        break;
      case Kind::DestroyOther:
        scene().Destroy(&other.sceneObject());
        break;
      case Kind::DestroyOtherNow:
        scene().DestroyImmediate(&other.sceneObject());
        break;
      case Kind::DestroySelfNow:
        scene().DestroyImmediate(&sceneObject());
        break;
      case Kind::DeactivateSelf:
        sceneObject().SetActive(false);
        break;
    }
  }
};

struct Fixture {
  TestWorld world;
  Entries log;

  SceneObject* Zone(const char* name, const Vec3& at) {
    SceneObject* z = world.Create(name);
    z->transform().SetPosition(at);
    auto* box = z->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    z->AddComponent<Probe>()->out = &log;
    return z;
  }
  /// A kinematic ball moved by its transform (the way a tween or game code moves it).
  SceneObject* Ball(const char* name, const Vec3& at) {
    SceneObject* b = world.Create(name);
    b->transform().SetPosition(at);
    b->AddComponent<SphereCollider>();
    b->AddComponent<Rigidbody>()->isKinematic = true;
    b->AddComponent<Probe>()->out = &log;
    return b;
  }
  Entries Take() { return std::exchange(log, {}); }
};

}  // namespace

TEST(TriggerEnter, FiresOncePerEntryOnBothSidesAndAgainAfterLeaving) {
  Fixture f;
  f.Zone("Zone", {0, 0, 0});
  SceneObject* ball = f.Ball("Ball", {-5, 0, 0});
  f.world.Step(3, kStep);
  EXPECT_TRUE(f.log.empty());

  ball->transform().SetPosition({0.5f, 0, 0});
  f.world.Step(1, kStep);
  EXPECT_EQ(f.Take(), (Entries{"Zone:Ball", "Ball:Zone"}));
  f.world.Step(10, kStep);
  EXPECT_TRUE(f.Take().empty()) << "staying inside fires nothing";

  ball->transform().SetPosition({5, 0, 0});
  f.world.Step(2, kStep);
  EXPECT_TRUE(f.Take().empty()) << "leaving fires nothing";
  ball->transform().SetPosition({0, 0.5f, 0});
  f.world.Step(1, kStep);
  EXPECT_EQ(f.Take(), (Entries{"Zone:Ball", "Ball:Zone"}));
}

TEST(TriggerEnter, ADynamicBodyFallingThroughFiresOnceWithTheRightOtherCollider) {
  Fixture f;
  f.Zone("Water", {0, 0, 0});
  f.Zone("Hoop", {10, 0, 0});
  SceneObject* dino = f.world.Create("Dino");
  dino->transform().SetPosition({0, 3, 0});
  dino->AddComponent<Rigidbody>();
  SceneObject* part = f.world.Create("Foot", &dino->transform());
  part->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  dino->AddComponent<Probe>()->out = &f.log;
  part->AddComponent<Probe>()->out = &f.log;
  f.world.Step(60, kStep);
  EXPECT_LT(dino->transform().position().y, -3.0f) << "triggers do not hold bodies up";
  // The collider's own object and its body's object both hear it.
  EXPECT_EQ(f.Take(), (Entries{"Water:Foot", "Foot:Water", "Dino:Water"}));
}

TEST(TriggerEnter, DisabledOrInactiveCollidersTakeNoPartAndEnterAgainWhenBack) {
  Fixture f;
  f.Zone("Zone", {0, 0, 0});
  SceneObject* ball = f.Ball("Ball", {0, 0, 0});
  f.world.Step(1, kStep);
  EXPECT_EQ(f.Take().size(), 2u);

  auto* collider = ball->GetComponent<SphereCollider>();
  collider->SetEnabled(false);
  f.world.Step(3, kStep);
  EXPECT_TRUE(f.Take().empty());
  collider->SetEnabled(true);
  f.world.Step(1, kStep);
  EXPECT_EQ(f.Take(), (Entries{"Zone:Ball", "Ball:Zone"})) << "re-enabled inside, it begins a new overlap";

  ball->SetActive(false);
  f.world.Step(3, kStep);
  EXPECT_TRUE(f.Take().empty());
  ball->SetActive(true);
  f.world.Step(1, kStep);
  EXPECT_EQ(f.Take(), (Entries{"Zone:Ball", "Ball:Zone"}));
}

TEST(TriggerEnter, StaticCollidersNeverMeetEachOther) {
  Fixture f;
  f.Zone("Zone", {0, 0, 0});
  SceneObject* rock = f.world.Create("Rock");
  rock->AddComponent<SphereCollider>();
  rock->AddComponent<Probe>()->out = &f.log;
  f.world.Step(3, kStep);
  rock->transform().SetPosition({0.2f, 0, 0});  // moved by a tween, still without a body
  f.world.Step(3, kStep);
  EXPECT_TRUE(f.log.empty());
}

TEST(TriggerEnter, CallbacksMayDisableOrDestroyEitherColliderAtAnyTime) {
  using Kind = Reaction::Kind;
  struct Case {
    Kind kind;
    Entries expected;  // two balls enter the zone in the same step
  };
  const Case cases[] = {
      // The zone's reaction runs before the ball hears anything: a disabled or destroyed ball
      // takes no further part, and the other ball still gets its turn.
      {Kind::DisableOther, {"Zone:A", "Zone:B"}},
      {Kind::DestroyOther, {"Zone:A", "Zone:B"}},
      {Kind::DestroyOtherNow, {"Zone:A", "Zone:B"}},
      {Kind::DeactivateSelf, {"Zone:A"}},
      {Kind::DestroySelfNow, {"Zone:A"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    SceneObject* zone = f.Zone("Zone", {0, 0, 0});
    zone->AddComponent<Reaction>()->kind = c.kind;
    SceneObject* a = f.Ball("A", {-0.5f, 0, 0});
    f.Ball("B", {0.5f, 0, 0});
    f.world.Step(1, kStep);
    // A and B sort by creation, so A comes first; a Probe precedes the Reaction on the zone.
    EXPECT_EQ(f.Take(), c.expected) << "reaction " << static_cast<int>(c.kind);
    f.world.Step(3, kStep);  // the deferred destruction happens; nothing fires twice
    EXPECT_TRUE(f.Take().empty()) << "reaction " << static_cast<int>(c.kind);
    (void)a;
  }
}
