#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, SetParentKeepsWorldPlacementOrLocalOnRequest) {
  TestWorld world;
  Transform& parent = world.Create("Parent")->transform();
  parent.SetPosition({5, 0, 0});
  parent.SetRotation(QuatFromEuler({0, 90, 0}));
  parent.SetLocalScale({2, 2, 2});
  Transform& child = world.Create("Child")->transform();
  child.SetPosition({1, 2, 3});
  child.SetParent(&parent, true);
  ExpectNear(child.position(), {1, 2, 3});
  ExpectNear(child.lossyScale(), {1, 1, 1});

  Transform& other = world.Create("Other")->transform();
  other.SetLocalPosition({1, 0, 0});
  other.SetParent(&parent, false);
  // +90 degrees about Y turns +X into -Z (left-handed, clockwise seen from above), scaled by 2.
  ExpectNear(other.position(), {5, 0, -2});
  ExpectNear(parent.forward(), {1, 0, 0});
}

TEST(Transform, EulerOrderIsZThenXThenY) {
  const Quat q = QuatFromEuler({90, 90, 0});
  // X first turns forward into down; Y then leaves it pointing down.
  ExpectNear(q * axis::Forward, {0, -1, 0});
  const Vec3 e{30, 45, 60};
  const Vec3 back = EulerFromQuat(QuatFromEuler(e));
  ExpectNear(back, e, 1e-3f);
}

TEST(Transform, NoCyclesAndChildOrder) {
  TestWorld world;
  Transform& a = world.Create("A")->transform();
  Transform& b = world.Create("B", &a)->transform();
  Transform& c = world.Create("C", &a)->transform();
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
  c.SetSiblingIndex(0);
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  EXPECT_EQ(a.GetSiblingIndex(), 1);
  EXPECT_EQ(b.GetSiblingIndex(), 2);
  b.SetParent(&a);
  EXPECT_EQ(b.GetSiblingIndex(), 0) << "now the first child of A";
  b.SetParent(nullptr);
  EXPECT_EQ(b.GetSiblingIndex(), 2) << "back among the roots, last";
}
