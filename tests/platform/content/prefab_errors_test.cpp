/*
 * Feeds broken content to the prefab reader and checks the text and the number of the errors.
 * Faulty texts go through Collect, which gives the reader a store with an error collector and
 * returns the messages as strings. The last test and the end of the cap test load through
 * LoadScene and Resources instead, where faults become log lines in the TestWorld and the intact
 * objects still load. ContentDir has to stand before either path is used, because it registers the
 * component types and writes the layer names.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resource_store.h"

using namespace platform;
using content_test::ContentDir;
using content_test::Probe;
using testing_support::TestWorld;

namespace {
// Reads one text as a prefab and returns the errors in the order they were collected. The store is
// new for each call and looks under the test's folder; the collector has to be attached before the
// read to catch its errors. Map.json is just the name the messages use for the text, not a file on
// disk.
std::vector<std::string> Collect(const ContentDir& dir, const std::string& text) {
  ResourceStore store(dir.root());
  std::vector<ContentError> errors;
  store.SetErrorCollector(&errors);
  Scene scene(Scene::Mode::Dormant);
  ReadPrefabText(store, text, "Map.json", scene);
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back(e.ToString());
  return out;
}
}  // namespace

TEST(PrefabErrors, EveryKindNamesTheFileThePlaceAndWhatWasExpected) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Loop/A.json", R"({"name": "A", "children": [{"prefab": "Loop/B"}]})");
  dir.Write("Resources/Loop/B.json", R"({"name": "B", "children": [{"prefab": "Loop/A"}]})");
  const std::string missingFile = dir.root().filename().string() + "/Resources/Course/Nope.json";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"invalid JSON", "{\n  \"name\": \"A\",\n  \"tag\" \"x\"\n}",
       "Map.json: invalid JSON at line 3, column 11: syntax error while parsing object separator - "
       "unexpected string "
       "literal; expected ':'"},
      {"root not an object", "[1]", "Map.json: expected an object (one object tree), got an array of 1"},
      {"unknown component type", R"({"components": [{"type": "TestContentProbee"}]})",
       "Map.json: /components/0/type: unknown component type \"TestContentProbee\" (did you mean "
       "\"TestContentProbe\"?)"},
      {"component without type", R"({"components": [{"speed": 1}]})",
       "Map.json: /components/0: a component needs a \"type\""},
      {"unknown field", R"({"components": [{"type": "TestContentProbe", "sped": 1}]})",
       "Map.json: /components/0/sped: unknown field \"sped\" of TestContentProbe (did you mean \"speed\"?)"},
      {"unknown object key", R"({"postion": [0, 0, 0]})",
       "Map.json: /postion: unknown key \"postion\" of an object (did you mean \"position\"?)"},
      {"wrong value type",
       R"({"children": [{}, {"components": [{"type": "TestContentMarker"}, {"type": "TestContentProbe", "speed": "fast"}]}]})",
       "Map.json: /children/1/components/1/speed: expected a number, got \"fast\""},
      {"integer expected", R"({"components": [{"type": "TestContentProbe", "count": 1.5}]})",
       "Map.json: /components/0/count: expected an integer, got 1.5"},
      {"bad colour", R"({"components": [{"type": "TestContentProbe", "tint": "#12345"}]})",
       "Map.json: /components/0/tint: expected a colour [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\", got "
       "\"#12345\""},
      {"bad vector", R"({"position": [1, 2]})",
       "Map.json: /position: expected an array of 3 numbers, got an array of 2"},
      {"bad record field", R"({"components": [{"type": "TestContentProbe", "stats": [{"valeu": 1}]}]})",
       "Map.json: /components/0/stats/0/valeu: unknown field \"valeu\" of a record (did you mean "
       "\"value\"?)"},
      {"unknown enum name", R"({"components": [{"type": "TestContentProbe", "gait": "Wlak"}]})",
       "Map.json: /components/0/gait: unknown enum name \"Wlak\" (one of Walk, Fly, Swim; did you mean "
       "\"Walk\"?)"},
      {"unknown layer", R"({"layer": "Watr"})",
       "Map.json: /layer: unknown layer name \"Watr\" (not in layers.json) (did you mean \"Water\"?)"},
      {"reference to nothing",
       R"({"components": [{"type": "TestContentProbe", "target": "Body/Hed"}], "children": [{"name": "Body"}]})",
       "Map.json: /components/0/target: reference \"Body/Hed\" finds nothing: no \"Hed\" under \"Body\""},
      {"reference through the root's own name",
       R"({"name": "Map", "components": [{"type": "TestContentProbe", "target": "Map/Body"}], "children": [{"name": "Body"}]})",
       "Map.json: /components/0/target: reference \"Map/Body\" finds nothing: no \"Map\" under the root "
       "(paths start "
       "below the root, whose name they leave out)"},
      {"reference to two objects",
       R"({"components": [{"type": "TestContentProbe", "target": "Twin"}], "children": [{"name": "Twin"}, {"name": "Twin"}]})",
       "Map.json: /components/0/target: reference \"Twin\" is ambiguous: 2 objects named \"Twin\" under the "
       "root"},
      {"reference to a missing component",
       R"({"components": [{"type": "TestContentProbe", "peer": "Body"}], "children": [{"name": "Body"}]})",
       "Map.json: /components/0/peer: \"Body\" has no TestContentProbe for this reference"},
      {"missing prefab", R"({"children": [{"prefab": "Course/Nope"}]})",
       "Map.json: /children/0/prefab: missing prefab \"Course/Nope\" (no " + missingFile + ")"},
      {"missing prefab with overrides, reported once",
       R"({"children": [{"prefab": "Loop/Leaf", "overrides": [{"path": "Stem"}]}]})",
       "Map.json: /children/0/prefab: missing prefab \"Loop/Leaf\" (no " + dir.root().filename().string() +
           "/Resources/Loop/Leaf.json)"},
      {"transform listed as a component", R"({"components": [{"type": "Transform"}]})",
       "Map.json: /components/0/type: \"Transform\" is not listed as a component: the object's own keys "
       "place it"},
  };
  for (const Case& c : cases) {
    const auto errors = Collect(dir, c.text);
    // A fault that also sets off a follow-up message fails here. The check guards errors[0] below
    // as well, and its own text copes with an empty list.
    ASSERT_EQ(errors.size(), 1u) << c.what << ": " << (errors.empty() ? "no error" : errors.back());
    EXPECT_EQ(errors[0], c.error) << c.what;
  }
}

TEST(PrefabErrors, PrefabCycleIsReportedWhereItCloses) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Loop/A.json", R"({"name": "A", "children": [{"prefab": "Loop/B"}]})");
  dir.Write("Resources/Loop/B.json",
            R"({"name": "B", "children": [{"name": "Kept"}, {"prefab": "Loop/A"}]})");
  dir.Write("Resources/Loop/Self.json", R"({"name": "Self", "children": [{"prefab": "Loop/Self"}]})");
  // Loading A opens B, whose second child asks for A while A is still being built, so the error
  // belongs to B.json at /children/1, after the harmless Kept. Self closes on its own first child.
  // The second cycle is reported although the first has already failed.
  const auto errors = Collect(dir, R"({"children": [{"prefab": "Loop/A"}, {"prefab": "Loop/Self"}]})");
  const std::string b = dir.root().filename().string() + "/Resources/Loop/B.json";
  const std::string self = dir.root().filename().string() + "/Resources/Loop/Self.json";
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], b + ": /children/1/prefab: prefab cycle: Loop/A -> Loop/B -> Loop/A");
  EXPECT_EQ(errors[1], self + ": /children/0/prefab: prefab cycle: Loop/Self -> Loop/Self");
}

// Ten templates of ten instances each would copy ten billion objects: the file that would pass
// the cap stops there with an error naming the template, and the rest of the tree is refused.
TEST(PrefabErrors, TemplatesThatMultiplyStopAtTheCapNamingTheTemplate) {
  TestWorld world;
  ContentDir dir;
  const int kLevels = 10;
  std::string leafChildren;
  // The deepest file has plain objects and no prefabs, so the chain ends there: ten leaves and a
  // root make 11. The comma goes before each item but the first.
  for (int i = 0; i < 10; ++i) leafChildren += std::string(i ? ", " : "") + R"({"name": "Leaf"})";
  dir.Write("Resources/Tree/L" + std::to_string(kLevels - 1) + ".json",
            R"({"name": "Last", "children": [)" + leafChildren + "]}");
  // Stops one short of the last level, whose file is already written: L0 to L8 each name the next
  // level ten times.
  for (int level = 0; level + 1 < kLevels; ++level) {
    std::string children;
    for (int i = 0; i < 10; ++i)
      children += std::string(i ? ", " : "") + R"({"prefab": "Tree/L)" + std::to_string(level + 1) + "\"}";
    dir.Write("Resources/Tree/L" + std::to_string(level) + ".json", R"({"children": [)" + children + "]}");
  }
  const auto errors = Collect(dir, R"({"children": [{"prefab": "Tree/L0"}]})");
  // Level 9 holds 11 objects, level 6 11111. Level 5 takes nine copies of level 6 (100000
  // objects with its root) and refuses the tenth; level 4 then refuses every copy of level 5,
  // so levels 3 to 0 stay small (11, 111, 1111, 11111 objects) and the first file builds.
  ASSERT_EQ(kMaxObjectsPerFile, 100000u) << "the counts below assume this cap";
  const std::string root = dir.root().filename().string() + "/Resources/Tree/";
  // Reaching the cap exactly is allowed: level 5 gets to 1 + 9 * 11111 = 100000, and the tenth
  // copy, which would make 111111, is refused. In level 4 the root and one copy already make
  // 100001, so each of its ten children gets an error.
  std::vector<std::string> expected = {
      root +
      "L5.json: /children/9/prefab: prefab \"Tree/L6\" (11111 objects) would "
      "take this file past 100000 objects"};
  for (int i = 0; i < 10; ++i)
    expected.push_back(
        root + "L4.json: /children/" + std::to_string(i) +
        "/prefab: prefab \"Tree/L5\" (100000 objects) would take this file past 100000 objects");
  EXPECT_EQ(errors, expected);

  // At run time the same tree loads without the copies past the cap, with log lines saying so.
  world.ClearLog();
  SceneObject* top = Resources::LoadTemplate("Tree/L0");
  ASSERT_NE(top, nullptr);
  std::size_t objects = 0;
  // Counts the tree with a stack; the order of the walk does not matter. The expected number comes
  // from level 4 shrinking to a bare root: level 3 then has 1 + 10 * 1 = 11 objects, level 2 has
  // 111, level 1 has 1111 and level 0 has 11111.
  std::vector<const SceneObject*> open = {top};
  while (!open.empty()) {
    const SceneObject* o = open.back();
    open.pop_back();
    ++objects;
    for (const Transform* c : o->transform().children()) open.push_back(&c->sceneObject());
  }
  EXPECT_EQ(objects, 11111u);
  EXPECT_TRUE(world.Logged(
      "L5.json: /children/9/prefab: prefab \"Tree/L6\" (11111 objects) would take this file past"));
}

TEST(PrefabErrors, OverridesThatFindNothingOrRepeatAreErrors) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Course/Ring.json",
            R"({"name": "Ring", "children": [{"name": "Glow"}, {"name": "Glow"}]})");
  // Halo names nothing and Glow names two children, so neither override has a target. The first
  // "." is accepted as the instance's root, and the one at index 3 is the repeat. In the same way
  // the marker entry at index 1 is refused, not the one at index 0.
  const auto errors = Collect(dir, R"({"children": [{"prefab": "Course/Ring", "overrides": [
      {"path": "Halo"}, {"path": "Glow"}, {"path": "."}, {"path": "."}],
      "components": [{"type": "TestContentMarker"}, {"type": "TestContentMarker"}]}]})");
  ASSERT_EQ(errors.size(), 4u);
  // Errors in the instance's own components come before those in its overrides, although the
  // overrides stand first in the text.
  EXPECT_EQ(errors[0],
            "Map.json: /children/0/components/1/type: \"TestContentMarker\" is overridden twice on \"Ring\"");
  EXPECT_EQ(errors[1],
            "Map.json: /children/0/overrides/0/path: override path \"Halo\" finds nothing: no \"Halo\" under "
            "the root");
  EXPECT_EQ(errors[2],
            "Map.json: /children/0/overrides/1/path: override path \"Glow\" is ambiguous: 2 objects named "
            "\"Glow\" under the root");
  EXPECT_EQ(errors[3], "Map.json: /children/0/overrides/3/path: \".\" is overridden twice");
}

TEST(PrefabErrors, AtRunTimeABrokenObjectIsLeftOutWithOneLineAndTheRestLoads) {
  TestWorld world;
  ContentDir dir;
  std::vector<std::string> created;
  Probe::createLog = &created;
  // The faults have different results: Bad has two wrong fields and takes its valid child with it,
  // Win merely refers to Bad, Broken is a whole root with an unknown type, and Game names an asset
  // that does not exist. Win and Game are kept, with the field left empty.
  dir.Write("scenes/Main.json", R"([
    {"name": "Menus", "children": [
      {"name": "Home", "components": [{"type": "TestContentProbe"}]},
      {"name": "Bad", "components": [{"type": "TestContentProbe", "speed": "fast", "count": "many"}],
       "children": [{"name": "BadChild", "components": [{"type": "TestContentProbe"}]}]},
      {"name": "Win", "components": [{"type": "TestContentProbe", "target": "Menus/Bad"}]}]},
    {"name": "Broken", "components": [{"type": "NoSuchType"}]},
    {"name": "Game", "components": [{"type": "TestContentProbe", "notes": "Notes/Missing"}]}
  ])");
  const auto roots = LoadScene("Main", world.scene());
  // Broken leaves no gap, so Game moves up to index 1 here, while the log below still gives its
  // place in the file, /2.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name, "Menus");
  EXPECT_EQ(roots[1]->name, "Game");
  EXPECT_NE(world.scene().Find("Menus/Home"), nullptr);
  EXPECT_EQ(world.scene().Find("Menus/Bad"), nullptr);
  EXPECT_EQ(world.scene().Find("BadChild"), nullptr);
  SceneObject* win = world.scene().Find("Menus/Win");
  ASSERT_NE(win, nullptr);
  EXPECT_FALSE(win->GetComponent<Probe>()->target) << "a reference to a left-out object reads empty";
  EXPECT_EQ(created, (std::vector<std::string>{"Home", "Win", "Game"})) << "left-out objects never run hooks";
  EXPECT_FALSE(roots[1]->GetComponent<Probe>()->notes)
      << "a missing asset leaves the field empty, the object kept";
  // Bad and Broken get one line each, whatever the number of their faults: Bad's wrong count shows
  // up just as "1 more error". Win's empty reference adds no line, and Game's missing asset makes
  // the third.
  ASSERT_EQ(world.log().size(), 3u);
  EXPECT_NE(
      world.log()[0].find("/0/children/1/components/0/speed: expected a number, got \"fast\" (object \"Bad\" "
                          "left out, 1 more error)"),
      std::string::npos)
      << world.log()[0];
  EXPECT_NE(world.log()[1].find(
                "/1/components/0/type: unknown component type \"NoSuchType\" (object \"Broken\" left out)"),
            std::string::npos)
      << world.log()[1];
  EXPECT_NE(world.log()[2].find("/2/components/0/notes: missing TextAsset \"Notes/Missing\""),
            std::string::npos)
      << world.log()[2];
  EXPECT_EQ(world.log()[2].find("left out"), std::string::npos);

  world.ClearLog();
  dir.Write("scenes/Torn.json", "[{\"name\": ");
  // The text ends after ten characters, so the error stands at column 11. With no complete tree to
  // read, the result is empty and the log gets a single line.
  EXPECT_TRUE(LoadScene("Torn", world.scene()).empty());
  ASSERT_EQ(world.log().size(), 1u);
  EXPECT_NE(world.log()[0].find("scenes/Torn.json: invalid JSON at line 1, column 11"), std::string::npos)
      << world.log()[0];
  Probe::createLog = nullptr;
}
