/*
 * Checks how Transform combines parent and child placement, orders siblings and numbers its world
 * versions, using objects made in a fresh TestWorld for each test that needs a hierarchy. Expected
 * positions are worked out by hand in a left-handed frame and compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/near.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::Near;
using testing_support::TestWorld;

TEST(Transform, SetParentKeepsWorldPlacementOrLocalOnRequest) {
  TestWorld world;
  Transform& parent = world.Create("Parent")->transform();
  parent.SetPosition({5, 0, 0});
  parent.SetRotation(QuatFromEuler({0, 90, 0}));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = world.Create("Child")->transform();
  child.SetPosition({1, 2, 3});
  // Keeping the world placement means the local values must cancel the parent's turn and its scale
  // of 2, so the world scale stays 1.
  child.SetParent(&parent, true);
  EXPECT_TRUE(Near(child.position(), {1, 2, 3}, 1e-4f));
  EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}, 1e-4f));

  Transform& other = world.Create("Other")->transform();
  other.SetLocalPosition({1, 0, 0});
  // With false the local values stay: (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2), then
  // moved by the parent's (5, 0, 0).
  other.SetParent(&parent, false);
  // +90 degrees about Y turns +X into -Z (left-handed, clockwise seen from above), scaled by 2.
  EXPECT_TRUE(Near(other.position(), {5, 0, -2}, 1e-4f));
  EXPECT_TRUE(Near(parent.forward(), {1, 0, 0}, 1e-4f));
}

TEST(Transform, EulerOrderIsZThenXThenY) {
  // The input tells the orders apart: with Y first, forward would become +X and the X turn would
  // leave it there.
  const Quat q = QuatFromEuler({90, 90, 0});
  // X first turns forward into down; Y then leaves it pointing down.
  EXPECT_TRUE(Near(q * axis::kForward, {0, -1, 0}, 1e-4f));
  const Vec3 e{30, 45, 60};
  const Vec3 back = EulerFromQuat(QuatFromEuler(e));
  EXPECT_TRUE(Near(back, e, 1e-3f));
}

TEST(Transform, NoCyclesAndChildOrder) {
  TestWorld world;
  Transform& a = world.Create("A")->transform();
  Transform& b = world.Create("B", &a)->transform();
  Transform& c = world.Create("C", &a)->transform();
  // B is already a child of A, so the request is refused and A stays a root.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr) << "a parent cannot move under its own child";
  c.SetAsFirstSibling();
  EXPECT_EQ(a.GetChild(0), &c);
  EXPECT_EQ(b.GetSiblingIndex(), 1);
}

TEST(Transform, RootSiblingIndexFollowsTheSceneRoots) {
  TestWorld world;
  Transform& a = world.Create("A")->transform();
  Transform& b = world.Create("B")->transform();
  Transform& c = world.Create("C")->transform();
  EXPECT_EQ(c.GetSiblingIndex(), 2);
  // The roots go from A, B, C to C, A, B.
  c.SetSiblingIndex(0);
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  EXPECT_EQ(b.GetSiblingIndex(), 2);
  b.SetParent(&a);
  EXPECT_EQ(b.GetSiblingIndex(), 0) << "now the first child of A";
  b.SetParent(nullptr);
  EXPECT_EQ(b.GetSiblingIndex(), 2) << "back among the roots, last";
}

// A version names one placement of one transform: new transforms, made in code, under a placed
// parent or as copies, never share one with each other or with what came before.
TEST(Transform, EveryNewTransformHasAVersionNoOtherHad) {
  TestWorld world;
  Transform& parent = world.Create("Parent")->transform();
  parent.SetPosition({4, 0, 0});
  std::vector<std::uint64_t> seen{parent.worldVersion()};
  // Each version is also recorded, so a later transform is compared with every earlier one and not
  // just with the parent.
  auto fresh = [&seen](const Transform& t) {
    const std::uint64_t v = t.worldVersion();
    const bool unseen = std::find(seen.begin(), seen.end(), v) == seen.end();
    seen.push_back(v);
    return unseen;
  };
  EXPECT_TRUE(fresh(world.Create("Loose")->transform()));
  SceneObject* child = world.Create("Child", &parent);
  EXPECT_TRUE(fresh(child->transform()));
  EXPECT_TRUE(fresh(world.scene().Instantiate(*child)->transform()));
  EXPECT_TRUE(fresh(world.Create("Another child", &parent)->transform()));
  EXPECT_LE(seen.back(), Transform::latestWorldVersion());
}
