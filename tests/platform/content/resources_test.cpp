/*
 * Pins down how content is found, loaded, cached and refused. Most tests make a TestWorld, whose
 * log collects the messages, and a ContentDir, which they fill with small files before loading
 * them by a path that starts below Resources and has no extension. Results are remembered, so the
 * order of writes and loads matters: a file changed after its first load is not seen until its
 * asset is released. Layer tables and the search for the content root are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "content_fixture.h"
#include "platform/content/layers.h"
#include "platform/content/prefab_reader.h"

using namespace platform;
using content_test::ContentDir;
using content_test::Probe;
using testing_support::TestWorld;

namespace {
// An asset type of the test's own, so that a loader can be registered for it without touching the
// one for text.
class Blob : public Asset {
 public:
  static constexpr const char* kTypeName = "TestBlob";
  std::string bytes;
};

// Counts lines, not occurrences: a line that holds the text twice adds one. The tests use it to
// show that a repeated failure is logged once.
int CountLogged(const TestWorld& world, const std::string& text) {
  return static_cast<int>(std::count_if(world.log().begin(), world.log().end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}
}  // namespace

TEST(Resources, LoadsATextAssetByPathOnceForTheProcess) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Config/Game.json", R"({"interval": 30})");
  auto text = Resources::Load<TextAsset>("Config/Game");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, R"({"interval": 30})");
  EXPECT_EQ(text->name, "Game");
  EXPECT_EQ(text->path, "Config/Game");
  dir.Write("Resources/Config/Game.json", "changed");
  // Two shared pointers are compared here, so equality means the very same object and not just
  // equal text.
  EXPECT_EQ(Resources::Load<TextAsset>("Config/Game"), text) << "cached: the file is read once";
  dir.Write("Resources/Lang/I18n.txt", "hello");
  ASSERT_TRUE(Resources::Load<TextAsset>("Lang/I18n"));
  EXPECT_EQ(Resources::Load<TextAsset>("Lang/I18n")->text, "hello")
      << ".txt is the text loader's second extension";
}

TEST(Resources, UnloadUnusedAssetsReleasesOnlyWhatNobodyHolds) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Lang/En.txt", "en");
  dir.Write("Resources/Lang/Fr.txt", "fr");
  auto held = Resources::Load<TextAsset>("Lang/En");
  // The weak pointer does not own the asset, and the returned shared pointer dies with this
  // statement. From here on only the cache keeps Fr alive.
  std::weak_ptr<TextAsset> dropped = Resources::Load<TextAsset>("Lang/Fr");
  ASSERT_TRUE(held);
  EXPECT_FALSE(dropped.expired()) << "the cache holds it";
  // Of the two cached assets En is still owned by held, so the count of 1 is Fr.
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(Resources::Load<TextAsset>("Lang/En"), held);
  dir.Write("Resources/Lang/Fr.txt", "fr again");
  EXPECT_EQ(Resources::Load<TextAsset>("Lang/Fr")->text, "fr again") << "a released asset is read anew";
}

TEST(Resources, MissingResourceIsEmptyWithOneLogLine) {
  TestWorld world;
  ContentDir dir;
  EXPECT_FALSE(Resources::Load<TextAsset>("Sounds/Nope"));
  EXPECT_FALSE(Resources::Load<TextAsset>("Sounds/Nope"));
  EXPECT_EQ(Resources::Load<SceneObject>("Maps/Map9"), nullptr);
  // A component load needs the same template file as the object load above, so the second miss
  // adds no line although it asks for another type.
  EXPECT_EQ(Resources::Load<Probe>("Maps/Map9"), nullptr);
  EXPECT_EQ(CountLogged(world, "Sounds/Nope"), 1);
  EXPECT_EQ(CountLogged(world, "Maps/Map9"), 1);
  EXPECT_TRUE(world.Logged("missing prefab \"Maps/Map9\" (no " + dir.root().filename().string() +
                           "/Resources/Maps/Map9.json)"));
}

TEST(Resources, PathsLeavingTheContentRootAreRefusedWithoutReadingAnything) {
  TestWorld world;
  ContentDir dir;
  // A real file two steps away: only the path check stands between it and the loader.
  dir.Write("escape.json", R"({"components": []})");
  // This file lies inside Resources, so the last spellings in the list would lead to something
  // real. They are refused for their form, not because nothing is there.
  dir.Write("Resources/Inner/escape.json", "{}");
  for (const char* path : {"../escape", "Inner/../../escape", "/etc/passwd", "C:/Windows/win",
                           "Inner\\escape", "", "Inner//escape", "./Inner/escape"}) {
    // Cleared for each path, so that the two lines counted below are one from the text load and
    // one from the object load. Unlike a missing file, a refused path is logged on each load.
    world.ClearLog();
    EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
    EXPECT_EQ(Resources::Load<SceneObject>(path), nullptr) << path;
    EXPECT_EQ(world.log().size(), 2u) << "one line for each refused load of " << path;
  }
  world.ClearLog();
  Scene scene(Scene::Mode::Dormant);
  SceneObject* o = ReadPrefabText(
      R"({"children": [{"prefab": "../escape"}], "components": [{"type": "TestContentProbe", "notes": "../x"}]})",
      scene);
  // A refused nested prefab fails the whole read: the caller gets null, not a tree with a child
  // left out.
  EXPECT_EQ(o, nullptr);
  EXPECT_TRUE(world.Logged("prefab path \"../escape\" has \"..\""));
}

TEST(Resources, RegisteredLoaderReadsItsOwnExtensionAndReportsBrokenFiles) {
  TestWorld world;
  ContentDir dir;
  int calls = 0;
  // A loader reports failure by filling error and returning an empty pointer. That pointer is
  // spelled out as a shared_ptr<Blob> because both returns of the lambda must have the same type,
  // which a bare nullptr would not.
  Resources::RegisterLoader<Blob>({".blob"}, [&calls](const AssetFile& f, std::string& error) {
    ++calls;
    auto bytes = f.ReadAll();
    if (!bytes || bytes->empty()) {
      error = "an empty blob";
      return std::shared_ptr<Blob>();
    }
    auto b = std::make_shared<Blob>();
    b->bytes = *bytes;
    return b;
  });
  dir.Write("Resources/Data/A.blob", "abc");
  // Shares the path Data/A with the blob; the extension registered for the type decides which of
  // the two is read.
  dir.Write("Resources/Data/A.json", "{}");
  dir.Write("Resources/Data/Empty.blob", "");
  auto a = Resources::Load<Blob>("Data/A");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bytes, "abc");
  EXPECT_FALSE(Resources::Load<Blob>("Data/Empty"));
  EXPECT_FALSE(Resources::Load<Blob>("Data/Empty"));
  // One call for A and one for Empty: the second load of Empty gets the remembered failure without
  // running the loader.
  EXPECT_EQ(calls, 2) << "a broken file is tried once";
  EXPECT_EQ(CountLogged(world, "Data/Empty.blob: an empty blob"), 1);
}

TEST(Resources, LoadAllKeysEveryAssetUnderAFolderByName) {
  TestWorld world;
  ContentDir dir;
  dir.Write("Resources/Sounds/Effects/Pop.txt", "p");
  dir.Write("Resources/Sounds/Effects/Deep/Boom.txt", "b");
  dir.Write("Resources/Sounds/Musics/Theme.txt", "t");
  const auto all = Resources::LoadAll<TextAsset>("Sounds/Effects");
  // Subfolders are searched too, and the key is the bare file name: Deep/Boom.txt is found as
  // "Boom". Theme lies in a sibling folder and stays out.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all.at("Pop")->text, "p");
  EXPECT_EQ(all.at("Boom")->text, "b");
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("Sounds/None").empty());
  EXPECT_TRUE(world.log().empty());
  dir.Write("Outside/Secret.txt", "s");
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("../Outside").empty());
  EXPECT_TRUE(Resources::LoadAll<Probe>("/etc").empty());
  // A folder that does not exist is just empty and logs nothing, while each of the two refused
  // folders logs a line.
  EXPECT_EQ(world.log().size(), 2u);
}

TEST(Resources, TemplatesAreBuiltDormantAndInstantiatedLive) {
  TestWorld world;
  ContentDir dir;
  std::vector<std::string> created;
  // The probes report to a local vector through a static pointer, which is why it is reset at the
  // end of the test: it would otherwise outlive the vector.
  Probe::createLog = &created;
  dir.Write("Resources/Course/Hoop.json",
            R"({"name": "Hoop", "components": [{"type": "TestContentProbe", "speed": 4}],
                                            "children": [{"name": "Ring"}]})");
  dir.Write("Resources/Course/Wall.json", R"({"name": "Wall", "children": []})");
  dir.Write("Resources/Course/Notes.json", R"({"title": "not a template"})");
  SceneObject* hoop = Resources::Load<SceneObject>("Course/Hoop");
  ASSERT_NE(hoop, nullptr);
  EXPECT_TRUE(hoop->scene().dormant());
  // Asking for a component gives the one on the cached template itself, not on a copy.
  EXPECT_EQ(Resources::Load<Probe>("Course/Hoop"), hoop->GetComponent<Probe>());
  EXPECT_EQ(Resources::PathOf(hoop), "Course/Hoop");
  EXPECT_TRUE(created.empty()) << "templates never run hooks";

  SceneObject* copy = Resources::Instantiate("Course/Hoop", world.scene());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(&copy->scene(), &world.scene());
  EXPECT_EQ(copy->GetComponent<Probe>()->speed, 4);
  // Only the copy in the live scene ran its hook, so there is one entry although two Hoops exist
  // by now.
  EXPECT_EQ(created, std::vector<std::string>{"Hoop"});

  const auto probes = Resources::LoadAll<Probe>("Course");
  ASSERT_EQ(probes.size(), 1u) << "templates without a TestContentProbe and plain JSON are left out";
  EXPECT_EQ(probes.begin()->first, "Hoop");
  // Hoop and Wall count as templates; Notes.json has none of a template's keys and is passed over.
  EXPECT_EQ(Resources::LoadAll<SceneObject>("Course").size(), 2u);
  Probe::createLog = nullptr;
}

TEST(Layers, NamesAndMasksComeFromTheContentRoot) {
  TestWorld world;
  ContentDir dir;
  EXPECT_EQ(layers::NameToLayer("Water"), 4);
  EXPECT_EQ(layers::NameToLayer("Lava"), -1);
  EXPECT_EQ(layers::LayerToName(8), "Player");
  EXPECT_EQ(layers::LayerToName(3), "");
  // An unknown name adds no bit: Water gives 16 and Player 256, so the mask is 272 with or without
  // Lava.
  EXPECT_EQ(layers::GetMask({"Water", "Player", "Lava"}), (1u << 4) | (1u << 8));
}

TEST(Layers, ShippedTableNamesTheGameLayersAndRejectsBadEntries) {
  LayerTable shipped;
  std::vector<ContentError> errors;
  // Reads the table from the source tree instead of a ContentDir, so a broken edit to the real
  // file fails here.
  shipped.Load(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content" / "layers.json", "layers.json",
               errors);
  EXPECT_TRUE(errors.empty());
  for (const char* name : {"Default", "UI", "Player", "DnaBall", "Ground", "Obstacle", "Water"})
    EXPECT_GE(shipped.NameToLayer(name), 0) << name;

  ContentDir dir;
  dir.Write("bad_layers.json", R"({"A": 3, "B": 3, "C": 40, "D": "x"})");
  LayerTable bad;
  bad.Load(dir.root() / "bad_layers.json", "bad_layers.json", errors);
  // The same vector is used for both tables, so this count relies on the shipped one having added
  // nothing. A keeps layer 3, and B, C and D each give one error that points at its key.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].ToString(), "bad_layers.json: /B: layer 3 is already named \"A\"");
  EXPECT_EQ(errors[1].pointer, "/C");
  EXPECT_EQ(errors[2].pointer, "/D");
}

TEST(Resources, ContentRootSearchPrefersTheFlagThenTheEnvironment) {
  const char* saved = std::getenv("STRANDSAUR_CONTENT_DIR");
  // Copied before the variable is changed, because setenv may invalidate the pointer that getenv
  // returned.
  const std::string keep = saved ? saved : "";
  setenv("STRANDSAUR_CONTENT_DIR", "/from/env", 1);
  EXPECT_EQ(Resources::FindContentRoot("/from/flag", nullptr, "/src"), "/from/flag");
  EXPECT_EQ(Resources::FindContentRoot("", nullptr, "/src"), "/from/env");
  unsetenv("STRANDSAUR_CONTENT_DIR");
  // With neither flag nor variable, and a program path in a folder that does not exist, the search
  // falls back to the source folder. Only there is "content" appended; the flag and the variable
  // are taken as they are.
  EXPECT_EQ(Resources::FindContentRoot("", "/nowhere/bin/strandsaur", "/src"),
            std::filesystem::path("/src/content"));
  // If the variable was unset at the start, the unsetenv above has already put that back.
  if (saved) setenv("STRANDSAUR_CONTENT_DIR", keep.c_str(), 1);
}
