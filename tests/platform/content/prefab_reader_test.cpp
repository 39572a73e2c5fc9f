/*
 * Reads valid prefab and scene texts and checks the objects that come out: field values,
 * placement, references, nested instances with overrides and interface rectangles. Some texts are
 * read straight into a dormant scene, files loaded through Resources come back as templates, and
 * LoadScene fills the live scene of the TestWorld, where creation hooks run. ContentDir comes
 * before any reading, because it registers the component types, supplies layers.json and makes its
 * folder current for asset names.
 */
#include <gtest/gtest.h>

#include "support/near.h"

#include "content_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/prefab_writer.h"
#include "platform/content/resource_store.h"

using namespace platform;
using content_test::ContentDir;
using content_test::Gait;
using content_test::Marker;
using content_test::Probe;
using testing_support::Near;
using testing_support::TestWorld;

TEST(PrefabReader, ReadsEveryKindOfField) {
  TestWorld world;
  ContentDir dir;
  // The notes field below names this file without its extension, and the file has to exist for the
  // field to be set.
  dir.Write("Resources/Notes/Intro.txt", "hello");
  Scene scene(Scene::Mode::Dormant);
  SceneObject* o = ReadPrefabText(R"({
    "name": "Dino",
    "components": [{"type": "TestContentProbe", "enabled": false, "flag": true, "count": -3, "speed": 2.5,
                    "label": "rex", "size": [1, 2], "offset": [1, 2, 3], "bounds": [1, 2, 3, 4],
                    "turn": [0, 90, 0], "tint": "#FF800040", "gait": "Swim", "notes": "Notes/Intro",
                    "weights": [0.5, 1.5], "stats": [{"value": 7}, {"value": 8, "holder": "."}],
                    "main": {"value": 9}}]
  })",
                                  scene);
  ASSERT_NE(o, nullptr) << (world.log().empty() ? "" : world.log().front());
  auto* p = o->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->enabled());
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "rex");
  EXPECT_EQ(p->size, Vec2(1, 2));
  EXPECT_EQ(p->offset, Vec3(1, 2, 3));
  EXPECT_EQ(p->bounds, Vec4(1, 2, 3, 4));
  // The angles go into a quaternion and back, so they are compared within a tolerance.
  EXPECT_TRUE(Near(EulerFromQuat(p->turn), {0, 90, 0}, 5e-5f));
  // The hex pairs are bytes over 255: FF is 1, 80 is 128/255, 00 is 0, and the last pair, 40, is
  // the alpha, 64/255.
  EXPECT_EQ(p->tint, Color(1, 128 / 255.0f, 0, 64 / 255.0f));
  EXPECT_EQ(p->gait, Gait::Swim);
  ASSERT_TRUE(p->notes);
  EXPECT_EQ(p->notes->text, "hello");
  EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1.5f}));
  ASSERT_EQ(p->stats.size(), 2u);
  EXPECT_EQ(p->stats[0].value, 7);
  EXPECT_EQ(p->stats[1].holder.Get(), o);
  EXPECT_EQ(p->main.value, 9);
  EXPECT_TRUE(world.log().empty());
}

TEST(PrefabReader, ColoursEnumsAndRotationsAcceptEveryWrittenForm) {
  TestWorld world;
  ContentDir dir;
  struct Case {
    const char* field;
    const char* json;
  };
  // The forms of one field have to end in the same value. 0.50196078 is 128/255, and a colour
  // without alpha gets alpha 1. A gait may be a number or a name, and 1 gives Fly. Three numbers
  // for a turn are angles in degrees; four are a quaternion in x, y, z, w order, where 0.70710678
  // is both sine and cosine of the half angle 45, so the turn is 90 degrees about z.
  const Case cases[] = {{"tint", "[1, 0.50196078, 0]"},
                        {"tint", "[1, 0.50196078, 0, 1]"},
                        {"tint", "\"#FF8000\""},
                        {"tint", "\"#ff8000ff\""},
                        {"gait", "1"},
                        {"gait", "\"Fly\""},
                        {"turn", "[0, 0, 90]"},
                        {"turn", "[0, 0, 0.70710678, 0.70710678]"}};
  for (const Case& c : cases) {
    Scene scene(Scene::Mode::Dormant);
    const std::string text =
        std::string(R"({"components": [{"type": "TestContentProbe", ")") + c.field + "\": " + c.json + "}]}";
    SceneObject* o = ReadPrefabText(text, scene);
    ASSERT_NE(o, nullptr) << text;
    const Probe& p = *o->GetComponent<Probe>();
    const std::string field = c.field;
    if (field == "tint") {
      EXPECT_EQ(p.tint, Color(1, 128 / 255.0f, 0, 1)) << c.json;
    } else if (field == "gait") {
      EXPECT_EQ(p.gait, Gait::Fly) << c.json;
    } else {
      EXPECT_TRUE(Near(EulerFromQuat(p.turn), {0, 0, 90}, 5e-5f)) << c.json;
    }
  }
  // "#FF8000" is 128/255, not 0.5: the hex form names bytes.
  Scene scene(Scene::Mode::Dormant);
  EXPECT_NE(ReadPrefabText(R"({"components": [{"type": "TestContentProbe", "tint": [1, 0.5, 0]}]})", scene)
                ->GetComponent<Probe>()
                ->tint,
            Color(1, 128 / 255.0f, 0, 1));
}

TEST(PrefabReader, ObjectKeysPlaceNameAndTagTheObject) {
  TestWorld world;
  ContentDir dir;
  Scene scene(Scene::Mode::Dormant);
  // A layer is given by name or by number: Water becomes 4 through the layers.json that ContentDir
  // writes, while 8 is taken as it is. A single number for scale sets the three axes, so 2 becomes
  // (2, 2, 2).
  SceneObject* o = ReadPrefabText(R"({
    "name": "Course", "tag": "Finish", "layer": "Water",
    "position": [1, 2, 3], "rotation": [10, 20, 30], "scale": 2,
    "children": [{"name": "A", "layer": 8, "active": false, "scale": [1, 2, 3]}, {"name": "B"}]
  })",
                                  scene);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name, "Course");
  EXPECT_EQ(o->tag, "Finish");
  EXPECT_EQ(o->layer(), 4);
  EXPECT_EQ(o->transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_TRUE(Near(o->transform().localEulerAngles(), {10, 20, 30}, 5e-5f));
  EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 2));
  ASSERT_EQ(o->transform().childCount(), 2);
  SceneObject& a = o->transform().GetChild(0)->sceneObject();
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.layer(), 8);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(a.transform().localScale(), Vec3(1, 2, 3));
  EXPECT_EQ(o->transform().GetChild(1)->sceneObject().name, "B");
}

TEST(PrefabReader, LiveSceneRunsCreationHooksOnlyOnceTheWholeFileStands) {
  TestWorld world;
  ContentDir dir;
  std::vector<std::string> created;
  Probe::createLog = &created;
  // The first root points forward at the last one: its target must be set before any hook runs.
  dir.Write("scenes/Main.json", R"([
    {"name": "Game", "components": [{"type": "TestContentProbe", "target": "Menus/Home"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "TestContentProbe"}]},
    {"name": "Menus", "children": [{"name": "Home", "components": [{"type": "TestContentProbe", "target": "Game"}]}]}
  ])");
  const auto roots = LoadScene("Main", world.scene());
  // Hidden is among the three roots although it is inactive; its hook is held back until SetActive
  // below runs it at once.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(created, (std::vector<std::string>{"Game", "Home"})) << "scene order; inactive objects wait";
  auto* game = roots[0]->GetComponent<Probe>();
  EXPECT_TRUE(game->targetSetAtCreate);
  EXPECT_EQ(game->target.Get(), world.scene().Find("Menus/Home"));
  // Creation and start are separate steps: the creation hook has run during the load, but
  // started() turns true with the world step that follows.
  EXPECT_FALSE(game->started());
  world.Step();
  EXPECT_TRUE(game->started());
  roots[1]->SetActive(true);
  EXPECT_EQ(created.back(), "Hidden");
  Probe::createLog = nullptr;
}

TEST(PrefabReader, ReferencesResolveByPathAndByTheFieldsType) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Effects/Storm.json",
            R"({"name": "Storm", "components": [{"type": "TestContentProbe"}]})");
  Scene scene(Scene::Mode::Dormant);
  // The type of the field decides what a path gives: target takes the object itself, head takes
  // its Transform, and peer takes its TestContentProbe, so on Head the marker listed first is
  // passed over. A leading @ names a template in Resources instead of an object in this text, and
  // null leaves the reference empty.
  SceneObject* o = ReadPrefabText(R"({
    "name": "Root",
    "components": [{"type": "TestContentProbe", "target": "Body/Head", "head": "Body", "peer": "Body/Head",
                    "main": {"holder": "."}, "stats": [{"holder": "@Effects/Storm"}, {"holder": null}]}],
    "children": [{"name": "Body", "children": [
      {"name": "Head", "components": [{"type": "TestContentMarker"}, {"type": "TestContentProbe", "peer": "@Effects/Storm"}]}]}]
  })",
                                  scene);
  ASSERT_NE(o, nullptr) << (world.log().empty() ? "" : world.log().front());
  SceneObject* body = o->Find("Body");
  SceneObject* head = o->Find("Body/Head");
  auto* p = o->GetComponent<Probe>();
  EXPECT_EQ(p->target.Get(), head);
  EXPECT_EQ(p->head.Get(), &body->transform());
  EXPECT_EQ(p->peer.Get(), head->GetComponent<Probe>()) << "the first component of the field's type";
  EXPECT_EQ(p->main.holder.Get(), o);
  // Loading by name has to give the very object the @ references hold, so the comparisons below
  // are on pointers, not on equal contents.
  SceneObject* storm = Resources::Load<SceneObject>("Effects/Storm");
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(p->stats[0].holder.Get(), storm);
  EXPECT_FALSE(p->stats[1].holder);
  EXPECT_EQ(head->GetComponent<Probe>()->peer.Get(), storm->GetComponent<Probe>());
}

namespace {
/// Ring: a probe whose head is its own Glow child. Hoop: two rings, one overridden. Map: two
/// hoops, overridden down through the ring inside.
void WriteCourse(const ContentDir& dir) {
  dir.Write("Resources/Course/Ring.json", R"({"name": "Ring",
    "components": [{"type": "TestContentProbe", "speed": 1, "head": "Glow"}],
    "children": [{"name": "Glow", "components": [{"type": "TestContentMarker", "id": 1}]}]})");
  // RingA gets speed 2 and Glow id 5 where the ring has 1 and 1; RingB changes its name and
  // position and so keeps both values of the ring.
  dir.Write("Resources/Course/Hoop.json",
            R"({"name": "Hoop", "components": [{"type": "TestContentMarker", "id": 100}],
    "children": [
      {"prefab": "Course/Ring", "name": "RingA", "components": [{"type": "TestContentProbe", "speed": 2}],
       "overrides": [{"path": "Glow", "components": [{"type": "TestContentMarker", "id": 5}]}]},
      {"prefab": "Course/Ring", "name": "RingB", "position": [0, 3, 0]}]})");
  // Hoop2 overrides values at three depths: its own root, RingB one step down and RingA/Glow two
  // steps down. For that Glow the id goes from 1 in the ring to 5 in the hoop to 9 here, so the
  // outermost file wins. The references on Map0's root lead into both instances, down to objects
  // that other files describe.
  dir.Write("Resources/Maps/Map0.json", R"({"name": "Map0",
    "components": [{"type": "TestContentProbe", "target": "Hoop2/RingA/Glow", "peer": "Hoop1/RingB"}],
    "children": [
      {"prefab": "Course/Hoop", "name": "Hoop1"},
      {"prefab": "Course/Hoop", "name": "Hoop2", "position": [0, 0, 40], "rotation": [0, 90, 0], "active": false,
       "tag": "Boost", "layer": "Water",
       "components": [{"type": "TestContentMarker", "id": 200}, {"type": "TestContentProbe", "label": "added"}],
       "overrides": [{"path": "RingA/Glow", "components": [{"type": "TestContentMarker", "id": 9}]},
                     {"path": "RingB", "active": false, "components": [{"type": "TestContentProbe", "speed": 7}]}],
       "children": [{"name": "Extra"}]}]})");
}
}  // namespace

TEST(PrefabReader, NestedPrefabOverridesReachEveryDepthAndLeaveTemplatesAlone) {
  TestWorld world;
  ContentDir dir;
  WriteCourse(dir);
  SceneObject* map = Resources::Load<SceneObject>("Maps/Map0");
  ASSERT_NE(map, nullptr) << (world.log().empty() ? "" : world.log().front());
  EXPECT_TRUE(world.log().empty());

  SceneObject* hoop1 = map->Find("Hoop1");
  SceneObject* hoop2 = map->Find("Hoop2");
  ASSERT_TRUE(hoop1 && hoop2);
  EXPECT_EQ(hoop1->GetComponent<Marker>()->id, 100);
  EXPECT_EQ(hoop1->Find("RingA")->GetComponent<Probe>()->speed, 2) << "the inner template's own override";
  EXPECT_EQ(hoop1->Find("RingA/Glow")->GetComponent<Marker>()->id, 5);
  EXPECT_EQ(hoop1->Find("RingB")->GetComponent<Probe>()->speed, 1);
  EXPECT_EQ(hoop1->Find("RingB")->transform().localPosition(), Vec3(0, 3, 0));

  EXPECT_EQ(hoop2->transform().localPosition(), Vec3(0, 0, 40));
  EXPECT_TRUE(Near(hoop2->transform().localEulerAngles(), {0, 90, 0}, 5e-5f));
  EXPECT_FALSE(hoop2->activeSelf());
  EXPECT_EQ(hoop2->tag, "Boost");
  EXPECT_EQ(hoop2->layer(), 4);
  // The hoop's root already has a marker, so this override changes its id from 100 to 200 instead
  // of adding a second type.
  EXPECT_EQ(hoop2->GetComponent<Marker>()->id, 200);
  ASSERT_NE(hoop2->GetComponent<Probe>(), nullptr) << "an override of a type the root lacks adds it";
  EXPECT_EQ(hoop2->GetComponent<Probe>()->label, "added");
  EXPECT_EQ(hoop2->Find("RingA/Glow")->GetComponent<Marker>()->id, 9);
  EXPECT_EQ(hoop2->Find("RingA")->GetComponent<Probe>()->speed, 2);
  EXPECT_FALSE(hoop2->Find("RingB")->activeSelf());
  EXPECT_EQ(hoop2->Find("RingB")->GetComponent<Probe>()->speed, 7);
  EXPECT_NE(hoop2->Find("Extra"), nullptr);

  // A template whose root is itself an instance: a variant of the hoop.
  dir.Write("Resources/Course/BigHoop.json", R"({"prefab": "Course/Hoop", "name": "BigHoop", "scale": 2,
    "overrides": [{"path": "RingB", "components": [{"type": "TestContentProbe", "speed": 11}]}]})");
  // The root is itself an instance here, so the name and scale apply to the copied hoop's root,
  // and the override takes RingB from 1 to 11. RingA/Glow is not mentioned and keeps the hoop's 5.
  SceneObject* big = Resources::Load<SceneObject>("Course/BigHoop");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->name, "BigHoop");
  EXPECT_EQ(big->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(big->Find("RingB")->GetComponent<Probe>()->speed, 11);
  EXPECT_EQ(big->Find("RingA/Glow")->GetComponent<Marker>()->id, 5);

  // The overrides must land on copies. Written into the shared template, they would show up here
  // as marker 200, Glow 9, speed 7 or 11 and an Extra child.
  SceneObject* hoopTemplate = Resources::Load<SceneObject>("Course/Hoop");
  ASSERT_NE(hoopTemplate, nullptr);
  EXPECT_EQ(hoopTemplate->GetComponent<Marker>()->id, 100);
  EXPECT_EQ(hoopTemplate->Find("RingA/Glow")->GetComponent<Marker>()->id, 5);
  EXPECT_EQ(hoopTemplate->Find("RingB")->GetComponent<Probe>()->speed, 1);
  EXPECT_EQ(hoopTemplate->Find("Extra"), nullptr);
}

TEST(PrefabReader, ReferencesInsideNestedInstancesPointAtTheirOwnCopies) {
  TestWorld world;
  ContentDir dir;
  WriteCourse(dir);
  SceneObject* map = Resources::Load<SceneObject>("Maps/Map0");
  ASSERT_NE(map, nullptr);
  SceneObject* ringTemplate = Resources::Load<SceneObject>("Course/Ring");
  // Ring.json says "Glow" once, and four rings come from it. Copying the pointer as it is would
  // leave the four heads on the template's Glow, so each is compared with the Glow under its own
  // ring.
  for (const char* ring : {"Hoop1/RingA", "Hoop1/RingB", "Hoop2/RingA", "Hoop2/RingB"}) {
    SceneObject* r = map->Find(ring);
    ASSERT_NE(r, nullptr) << ring;
    EXPECT_EQ(r->GetComponent<Probe>()->head.Get(), &r->Find("Glow")->transform()) << ring;
  }
  auto* root = map->GetComponent<Probe>();
  EXPECT_EQ(root->target.Get(), map->Find("Hoop2/RingA/Glow"))
      << "a path from the outer file into an instance";
  EXPECT_EQ(root->peer.Get(), map->Find("Hoop1/RingB")->GetComponent<Probe>());
  EXPECT_EQ(ringTemplate->GetComponent<Probe>()->head.Get(), &ringTemplate->Find("Glow")->transform());

  // A live copy of the level re-points everything once more.
  SceneObject* live = world.scene().Instantiate(*map);
  // Find starts from live, so these expect pointers inside the new copy; one that still led into
  // map would fail.
  EXPECT_EQ(live->GetComponent<Probe>()->target.Get(), live->Find("Hoop2/RingA/Glow"));
  EXPECT_EQ(live->Find("Hoop1/RingA")->GetComponent<Probe>()->head.Get(),
            &live->Find("Hoop1/RingA/Glow")->transform());
}

TEST(PrefabReader, InterfaceRectangleKeysGiveTheObjectARectTransform) {
  TestWorld world;
  ContentDir dir;
  const ComponentType* rect = ComponentRegistry::Find("RectTransform");
  ASSERT_NE(rect, nullptr);
  Scene scene(Scene::Mode::Dormant);
  // Keys such as sizeDelta or anchorMin make Panel and Label rectangles by themselves. Wrapped and
  // Deep have no such key and get the type from above, through more than one level.
  SceneObject* o = ReadPrefabText(R"({"name": "Panel", "sizeDelta": [100, 50], "pivot": [0, 0],
    "children": [{"name": "Label", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-10, -5]},
                 {"name": "Wrapped", "children": [{"name": "Deep"}]}]})",
                                  scene);
  ASSERT_NE(o, nullptr) << (world.log().empty() ? "" : world.log().front());
  EXPECT_EQ(o->transform().type(), rect);
  // With the pivot at (0, 0) the panel's top-right corner is (100, 50). The label's anchor (1, 1)
  // sits there, and its offset gives 100 - 10 = 90 and 50 - 5 = 45, the position expected below.
  SceneObject* label = o->Find("Label");
  EXPECT_EQ(label->transform().type(), rect) << "children of an interface object are interface objects";
  EXPECT_EQ(o->Find("Wrapped/Deep")->transform().type(), rect);
  // The label sits 10 and 5 units in from the panel's top-right corner (panel pivot at its corner).
  EXPECT_EQ(label->transform().localPosition(), Vec3(90, 45, 0));
  SceneObject* plain = ReadPrefabText(R"({"name": "World"})", scene);
  EXPECT_EQ(plain->transform().type(), &ComponentRegistry::Register<Transform>());

  // Writes the tree, reads that text into a second scene and writes it again. Equal text shows
  // that what the writer puts out survives the reading; the label's position is checked as well,
  // since it follows from the rectangle keys.
  const std::string written = WritePrefabText(*o);
  Scene again(Scene::Mode::Dormant);
  SceneObject* copy = ReadPrefabText(written, again);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(WritePrefabText(*copy), written);
  EXPECT_EQ(copy->Find("Label")->transform().localPosition(), Vec3(90, 45, 0));
}
