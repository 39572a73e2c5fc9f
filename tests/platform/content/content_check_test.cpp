/*
 * Runs the content checker over throwaway folders and compares what it reports. A test writes its
 * files through ContentDir, then calls CheckContent for the list of errors or RunContentCheck for
 * the exit code and the printed text. The later tests change the loading side instead: they move
 * the store's content root away from the checked folder, or register two loaders for one
 * extension.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "content_fixture.h"
#include "platform/content/content_check.h"
#include "platform/content/json_util.h"
#include "platform/content/resources.h"
#include "platform/render/render_module.h"

using namespace platform;
using content_test::ContentDir;
using testing_support::TestWorld;

TEST(ContentCheck, ReportsEveryErrorOfEveryFile) {
  TestWorld world;
  ContentDir dir;
  // Reports name files from the content folder's own name downwards, not by the full temporary
  // path, so the expected lines are built from this name.
  const std::string root = dir.root().filename().string();
  dir.Write("scenes/Main.json",
            R"([{"name": "Game", "components": [{"type": "TestContentProbe", "speed": "fast"}]},
                                    {"children": [{"prefab": "Course/Nope"}]}])");
  dir.Write("scenes/notes.txt", "x");
  dir.Write("Resources/Course/Hoop.json",
            R"({"name": "Hoop", "components": [{"type": "TestContentMarker", "idd": 1}]})");
  // The value is missing, so the parser stops at the closing brace, the 14th character.
  dir.Write("Resources/Config/Game.json", R"({"interval": })");
  // This file is valid and has no line in the expected list: plain JSON data must pass without a
  // report.
  dir.Write("Resources/Config/Lang.json", R"({"en": "English"})");
  // Nothing is wrong in this file itself. It fails because the prefab it names fails, and its
  // report points to that prefab's file.
  dir.Write("Resources/Maps/Map0.json", R"({"children": [{"prefab": "Course/Hoop"}]})");
  dir.Write("Resources/Models/Rex.xyz", "?");
  const ContentCheckResult r = CheckContent(dir.root());
  std::vector<std::string> lines;
  for (const auto& e : r.errors) lines.push_back(e.ToString());
  // The order counts: scenes come before Resources, and within each the files go by path.
  const std::vector<std::string> expected = {
      root + "/scenes/Main.json: /0/components/0/speed: expected a number, got \"fast\"",
      root + "/scenes/Main.json: /1/children/0/prefab: missing prefab \"Course/Nope\" (no " + root +
          "/Resources/Course/Nope.json)",
      root + "/scenes/notes.txt: not a scene file (scene files are .json)",
      root +
          "/Resources/Config/Game.json: invalid JSON at line 1, column 14: syntax error while parsing value "
          "- "
          "unexpected '}'; expected '[', '{', or a literal",
      root +
          "/Resources/Course/Hoop.json: /components/0/idd: unknown field \"idd\" of TestContentMarker (did "
          "you mean \"id\"?)",
      root +
          "/Resources/Maps/Map0.json: /children/0/prefab: prefab \"Course/Hoop\" could not be built (see " +
          root + "/Resources/Course/Hoop.json)",
      root + "/Resources/Models/Rex.xyz: no asset type reads \".xyz\" files",
  };
  // Comparing the whole list makes an extra, missing or reordered report fail the test.
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(r.ok());
  std::ostringstream out;
  EXPECT_EQ(RunContentCheck(dir.root(), out), 1);
  EXPECT_EQ(out.str().find("content ok"), std::string::npos);
}

TEST(ContentCheck, CleanContentPrintsItsFileAndObjectCounts) {
  TestWorld world;
  ContentDir dir;
  dir.Write("scenes/Main.json", R"([{"name": "Game", "children": [{"name": "Camera"}]}])");
  dir.Write("Resources/Course/Hoop.json", R"({"name": "Hoop", "children": [{"name": "Ring"}]})");
  dir.Write("Resources/Maps/Map0.json", R"({"name": "Map0", "children": [{"prefab": "Course/Hoop"}]})");
  dir.Write("Resources/I18n.json", R"({"en": {"play": "Play"}})");
  std::ostringstream out;
  EXPECT_EQ(RunContentCheck(dir.root(), out), 0);
  // layers.json, Main, Hoop, Map0, I18n; Game + Camera, Hoop + Ring, Map0 + its Hoop copy (2).
  EXPECT_EQ(out.str(), "content ok: 5 files, 7 objects\n");
}

TEST(ContentCheck, AMissingContentFolderIsAnError) {
  const ContentCheckResult r = CheckContent("/nonexistent/strandsaur/content");
  // Stops the test here if the list is empty, since the next line reads its first element.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].message, "no content folder here");
}

namespace {
std::string ReadFile(const std::filesystem::path& p) {
  return testing_support::ReadText(p.string());
}
}  // namespace

// The process's store may stand on another content root (the default one): assets that a
// checked file names must still come from the folder being checked, and be named under it.
TEST(ContentCheck, AssetsNamedByAssetsComeFromTheCheckedFolder) {
  RegisterRenderComponents();
  TestWorld world;
  ContentDir dir;
  const std::string root = dir.root().filename().string();
  // An empty array passes as a scene without objects, so the reports can only concern the
  // Resources files.
  dir.Write("scenes/Main.json", "[]");
  dir.Write("Resources/Pictures/Banner.png",
            ReadFile(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Sprites/I18n/EN.png"));
  // The sprite and the material name the picture relative to Resources and without its extension.
  dir.Write("Resources/Pictures/Atlas.sprite", R"({"texture": "Pictures/Banner", "rect": [0, 0, 1, 1]})");
  dir.Write("Resources/Pictures/Flat.mat", R"({"mainTexture": "Pictures/Banner"})");
  testing_support::TempDir elsewhere;
  // ContentDir made its own folder current. Pointing the store at an empty folder means that a
  // lookup through the store's root would not find the banner.
  Resources::SetContentRoot(elsewhere.path());

  const ContentCheckResult good = CheckContent(dir.root());
  for (const auto& e : good.errors) ADD_FAILURE() << e.ToString();
  EXPECT_TRUE(good.ok());
  EXPECT_FALSE(world.Logged("Pictures/Banner")) << "nothing looked for the picture elsewhere";

  dir.Write("Resources/Pictures/Broken.png", "not a picture");
  const ContentCheckResult bad = CheckContent(dir.root());
  // Needed beside the loop below, which would pass on an empty list of errors.
  EXPECT_FALSE(bad.ok());
  // The sprite, the material and the good picture are still in the folder and must stay out of the
  // reports.
  for (const auto& e : bad.errors) EXPECT_EQ(e.file, root + "/Resources/Pictures/Broken.png") << e.ToString();
}

namespace {
// Two readers of ".json" data, as the game has (its configuration and its language tables): each
// refuses a file that does not parse.
template <int Kind>
struct JsonData : Asset {
  // Each Kind is a separate type with its own name, which lets one body stand for two loaders.
  static constexpr const char* kTypeName = Kind == 0 ? "TestConfig" : "TestTables";
  static std::shared_ptr<JsonData> Read(const AssetFile& f, std::string& error) {
    content_json::Json doc;
    const auto text = f.ReadAll();
    // Unreadable and unparsable files both give null, but Parse runs, and can fill in the error,
    // only when there is text.
    if (!text || !content_json::Parse(*text, doc, error)) return nullptr;
    return std::make_shared<JsonData>();
  }
};
}  // namespace

TEST(ContentCheck, AJsonFileThatDoesNotParseIsOneErrorHoweverManyReadersTakeIt) {
  TestWorld world;
  // Both loaders take the broken file and both refuse it, yet the checker must fold this into one
  // report.
  Resources::RegisterLoader<JsonData<0>>({".json"}, &JsonData<0>::Read);
  Resources::RegisterLoader<JsonData<1>>({".json"}, &JsonData<1>::Read);
  ContentDir dir;
  dir.Write("scenes/Main.json", "[]");
  dir.Write("Resources/Config/Settings.json", R"({"interval": )");
  dir.Write("Resources/Config/Fine.json", R"({"interval": 3})");
  std::vector<std::string> lines;
  for (const auto& e : CheckContent(dir.root()).errors) lines.push_back(e.ToString());
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("/Resources/Config/Settings.json: invalid JSON at line 1"), std::string::npos)
      << lines[0];
}
