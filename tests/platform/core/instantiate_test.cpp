/*
 * Checks what a copied object tree carries over and where its references point afterwards. The
 * tests build a small tree, copy it with Scene::Instantiate and read the copy back. Fields travel
 * because Reflect visits them, so a field it leaves out keeps its default. A reference to
 * something inside the copied tree moves to the counterpart in the copy, while one to something
 * outside keeps its target.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
// A plain record, not a component. Its own Reflect lets a visitor reach the reference nested
// inside an array element.
struct Stat {
  float value = 0;
  Ref<SceneObject> holder;
  void Reflect(FieldVisitor& v) {
    Field(v, "value", value);
    Field(v, "holder", holder);
  }
};

class Linked : public Component {
 public:
  static constexpr const char* kTypeName = "TestLinked";
  float speed = 1;
  std::string label;
  Color tint{1, 0, 0, 1};
  Ref<Transform> head;
  Ref<Linked> peer;
  Ref<SceneObject> outside;
  std::vector<Stat> stats;
  // Not visited by Reflect: the original holds 99 and the copy still reads 0.
  int notReflected = 0;
  int created = 0;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "speed", speed);
    Field(v, "label", label);
    Field(v, "tint", tint);
    Field(v, "head", head);
    Field(v, "peer", peer);
    Field(v, "outside", outside);
    Field(v, "stats", stats);
  }
  // Counts creation hooks: 0 in the dormant scene, 1 for each copy in the live one.
  void OnCreate() override { ++created; }
};
}  // namespace

TEST(Instantiate, CopiesFieldsAndRepointsInnerReferences) {
  TestWorld world;
  Scene templates(Scene::Mode::Dormant);
  SceneObject* outside = world.Create("Outside");

  SceneObject* body = templates.CreateObject("Body");
  SceneObject* head = templates.CreateObject("Head", &body->transform());
  head->transform().SetLocalPosition({0, 2, 0});
  auto* bodyLink = body->AddComponent<Linked>();
  auto* headLink = head->AddComponent<Linked>();
  bodyLink->speed = 7;
  bodyLink->label = "dino";
  bodyLink->tint = {0, 1, 0, 1};
  bodyLink->head = &head->transform();
  bodyLink->peer = headLink;
  bodyLink->outside = outside;
  // One holder lies inside the tree and one outside, so a single array shows both outcomes: the
  // first moves to the copied head, the second stays.
  bodyLink->stats = {{1, head}, {2, outside}};
  bodyLink->notReflected = 99;
  // Disabled in the template, so the copy must come out disabled and still have run OnCreate.
  bodyLink->SetEnabled(false);
  EXPECT_EQ(bodyLink->created, 0) << "templates never run";

  // The head keeps its local offset of (0, 2, 0) below the new position (10, 0, 0), which gives
  // (10, 2, 0) in the world.
  SceneObject* copy = world.scene().Instantiate(*body, nullptr, {10, 0, 0}, Quat(1, 0, 0, 0));
  auto* c = copy->GetComponent<Linked>();
  SceneObject* copyHead = copy->Find("Head");
  ASSERT_NE(copyHead, nullptr);
  EXPECT_EQ(c->speed, 7);
  EXPECT_EQ(c->label, "dino");
  EXPECT_EQ(c->tint, Color(0, 1, 0, 1));
  EXPECT_FALSE(c->enabled());
  EXPECT_EQ(c->notReflected, 0) << "only reflected fields are copied";
  EXPECT_EQ(c->head.Get(), &copyHead->transform());
  EXPECT_EQ(c->peer.Get(), copyHead->GetComponent<Linked>());
  EXPECT_EQ(c->outside.Get(), outside) << "references outside the template are kept";
  ASSERT_EQ(c->stats.size(), 2u);
  EXPECT_EQ(c->stats[0].holder.Get(), copyHead) << "references inside arrays of records are re-pointed";
  EXPECT_EQ(c->stats[1].holder.Get(), outside);
  EXPECT_EQ(copy->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(copyHead->transform().position(), Vec3(10, 2, 0));
  EXPECT_EQ(c->created, 1) << "creation hooks run at once, disabled or not";
  EXPECT_EQ(copyHead->GetComponent<Linked>()->created, 1);
  EXPECT_EQ(bodyLink->head.Get(), &head->transform()) << "the template is untouched";
}

// The copy is placed below a child of its own original. A walk over the original that already met
// the new copy would copy it again, so the copy must end up with just one child.
TEST(Instantiate, LiveOriginalUnderItsOwnChild) {
  TestWorld world;
  SceneObject* root = world.Create("Root");
  SceneObject* child = world.Create("Child", &root->transform());
  // Despite the field's name, root is inside the tree being copied here, so this reference has to
  // move to the copy.
  child->AddComponent<Linked>()->outside = root;
  SceneObject* copy = world.scene().Instantiate(*root, &child->transform());
  EXPECT_EQ(copy->transform().parent(), &child->transform());
  EXPECT_EQ(copy->transform().childCount(), 1) << "the copy does not include itself";
  EXPECT_EQ(copy->Find("Child")->GetComponent<Linked>()->outside.Get(), copy);
}
