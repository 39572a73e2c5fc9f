/*
 * Round trips through the prefab and scene writers: JSON is read into a dormant scene, written,
 * read into a second scene and written again, and the two written texts must match. Comparing
 * written with written leaves the layout of the hand-made input out of it. Pointer checks then
 * show where the references of the second tree lead. Files named by paths inside the JSON go into
 * the ContentDir before the read that needs them.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/prefab_writer.h"

using namespace platform;
using content_test::ContentDir;
using content_test::Marker;
using content_test::Probe;
using testing_support::TestWorld;

TEST(PrefabWriter, LoadWriteLoadGivesTheSameTree) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Notes/Intro.txt", "hello");
  dir.Write("Resources/Effects/Storm.json",
            R"({"name": "Storm", "components": [{"type": "TestContentMarker", "id": 3}]})");
  dir.Write("Resources/Course/Ring.json",
            R"({"name": "Ring", "components": [{"type": "TestContentProbe", "head": "Glow"}],
    "children": [{"name": "Glow", "layer": 3}]})");
  // One value for each way a field can be written: a layer by name, a text asset by path, "." for
  // the object itself, object paths from the root, "@" for a resource template, and null.
  // Course/Ring is used twice, once plain and once with a component added, so both forms of a
  // nested prefab pass through the writer.
  const char* text = R"({
    "name": "Level", "tag": "Map", "layer": "Water", "position": [1, 2, 3], "rotation": [10, 200, 30], "scale": [1, 2, 1],
    "components": [{"type": "TestContentProbe", "enabled": false, "flag": true, "count": 7, "speed": 0.1, "label": "x",
                    "size": [1, 2], "offset": [3, 4, 5], "bounds": [1, 2, 3, 4], "turn": [0, 45, 0],
                    "tint": "#336699", "gait": "Fly", "notes": "Notes/Intro", "weights": [0.25, 3],
                    "target": "Rings/RingA/Glow", "head": ".", "peer": "Rings/RingA",
                    "stats": [{"value": 1, "holder": "@Effects/Storm"}, {"value": 2, "holder": "Rings"}],
                    "main": {"value": 5, "holder": null}}],
    "children": [{"name": "Rings", "active": false, "children": [
      {"prefab": "Course/Ring", "name": "RingA", "position": [0, 0, 10]},
      {"prefab": "Course/Ring", "name": "RingB", "components": [{"type": "TestContentMarker", "id": 4}]}]}]
  })";
  Scene first(Scene::Mode::Dormant);
  SceneObject* a = ReadPrefabText(text, first);
  ASSERT_NE(a, nullptr) << (world.log().empty() ? "" : world.log().front());
  const std::string written = WritePrefabText(*a);

  Scene second(Scene::Mode::Dormant);
  SceneObject* b = ReadPrefabText(written, second);
  ASSERT_NE(b, nullptr) << written;
  // Writing must reach a fixed point: anything lost or changed by the second read shows up as a
  // difference in the text.
  EXPECT_EQ(WritePrefabText(*b), written);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(world.log().empty()) << world.log().front();

  // The second tree is its own: references point into it, not back into the first.
  auto* p = b->GetComponent<Probe>();
  EXPECT_EQ(p->target.Get(), b->Find("Rings/RingA/Glow"));
  EXPECT_EQ(p->head.Get(), &b->transform());
  EXPECT_EQ(p->peer.Get(), b->Find("Rings/RingA")->GetComponent<Probe>());
  // An "@" reference stays outside both trees and leads to the one cached template, so comparing
  // pointers is enough.
  EXPECT_EQ(p->stats[0].holder.Get(), Resources::Load<SceneObject>("Effects/Storm"));
  // Ring.json says "Glow", which has to resolve inside each copy: RingB's head is RingB's own
  // Glow, not the one under RingA.
  EXPECT_EQ(b->Find("Rings/RingB")->GetComponent<Probe>()->head.Get(),
            &b->Find("Rings/RingB/Glow")->transform());
  EXPECT_EQ(b->Find("Rings/RingB")->GetComponent<Marker>()->id, 4);
  EXPECT_FLOAT_EQ(p->speed, 0.1f);
  EXPECT_EQ(p->notes->text, "hello");
  EXPECT_FALSE(b->Find("Rings")->activeSelf());
  EXPECT_EQ(b->Find("Rings/RingA/Glow")->layer(), 3) << "an unnamed layer is written as its number";
  EXPECT_NE(written.find("\"speed\": 0.1,"), std::string::npos)
      << "floats are written as their shortest form";
}

// Game refers to an object under Canvas, a different root that comes later in the file. The path
// therefore starts with a root's name, and can be resolved only once both roots exist.
TEST(PrefabWriter, SceneFilesKeepReferencesBetweenRoots) {
  TestWorld world;
  ContentDir dir;
  dir.Write("scenes/Main.json",
            R"([{"name": "Game", "components": [{"type": "TestContentProbe", "target": "Canvas/Home"}]},
                                    {"name": "Canvas", "children": [{"name": "Home"}]}])");
  Scene first(Scene::Mode::Dormant);
  ASSERT_EQ(LoadScene("Main", first).size(), 2u);
  const std::string written = WriteSceneText(first);
  // The written text becomes a scene file of its own, so the second load takes the same route by
  // name as the first.
  dir.Write("scenes/Again.json", written);
  Scene second(Scene::Mode::Dormant);
  const auto roots = LoadScene("Again", second);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->GetComponent<Probe>()->target.Get(), second.Find("Canvas/Home"));
  EXPECT_EQ(WriteSceneText(second), written);
}

TEST(PrefabWriter, ComponentJsonListsEveryReflectedField) {
  TestWorld world;
  SceneObject* o = world.Create("Body");
  SceneObject* head = world.Create("Head", &o->transform());
  auto* m = head->AddComponent<Marker>();
  m->id = 12;
  EXPECT_EQ(ComponentJson(*m), R"({"type":"TestContentMarker","enabled":true,"id":12})");
  auto* p = o->AddComponent<Probe>();
  // The path is written from the object that holds the probe: "Head", not "Body/Head".
  p->target = head;
  p->tint = Color(1, 0, 0.5f, 1);
  const std::string json = ComponentJson(*p);
  EXPECT_NE(json.find(R"("target":"Head")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("tint":[1.0,0.0,0.5,1.0])"), std::string::npos) << json;
  // gait was not set above, so fields left at their defaults are listed too.
  EXPECT_NE(json.find(R"("gait":"Walk")"), std::string::npos) << json;
}
