/*
 * Runs the start-up content check against the shipped content and against copies of it that have
 * been damaged on purpose. The first test expects no complaint. The second goes through a table:
 * each row copies the shipped tree to a temporary directory, damages one thing there and compares
 * the returned line with the file, problem and missing part the row names. The shipped tree is
 * only read, and a fresh copy per row keeps one row's damage from reaching the next.
 */
#include "frame/playable_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/game_world_fixture.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::WriteText;

namespace {

const fs::path kShipped = fs::path(STRANDSAUR_SOURCE_DIR) / "content";

// Keeping the first half of the bytes drops the closing bracket of a JSON file, so the parser
// meets the end of the text too early. The file stays in place, which makes this a different case
// from a missing one.
void CutInHalf(const fs::path& file) {
  const std::string text = ReadText(file.string());
  WriteText(file.string(), text.substr(0, text.size() / 2));
}

// Edits the text instead of parsing it, so the key must be spelled with exactly one space after
// the colon. If the key is not there, the assertion fails and the file is left as it was.
void SetNumberMaps(const fs::path& root, const std::string& value) {
  const fs::path main = root / "scenes/Main.json";
  std::string text = ReadText(main.string());
  const std::size_t at = text.find("\"numberMaps\": ");
  ASSERT_NE(at, std::string::npos);
  // The value runs up to the next comma or closing brace, and that character is kept. With "0", a
  // text of "numberMaps": 12, becomes "numberMaps": 0, and the rest of the scene is untouched.
  const std::size_t end = text.find_first_of(",}", at);
  text.replace(at, end - at, "\"numberMaps\": " + value);
  WriteText(main.string(), text);
}

}  // namespace

TEST(PlayableContent, TheShippedContentCanStart) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  EXPECT_EQ(game::UnplayableContent(kShipped), std::nullopt);
}

// What the game cannot play without stops the start with the one line that says what broke, at
// the file that holds it; a broken piece the game can do without (a later level) does not.
TEST(PlayableContent, WhatTheGameCannotPlayWithoutIsNamedInOneLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* file;  // "" when the game can still start
    const char* problem;
    const char* without;
  };
  // The file named is where the fault is reported, which need not be the file damaged: deleting
  // the Plodder prefab is reported at scenes/Main.json.
  const Case cases[] = {
      {"half a main scene", [](const fs::path& r) { CutInHalf(r / "scenes/Main.json"); }, "scenes/Main.json",
       "invalid JSON", "its main scene"},
      {"a main scene without the game",
       [](const fs::path& r) { WriteText((r / "scenes/Main.json").string(), "[]"); }, "scenes/Main.json",
       "no Game in the scene", "its main scene"},
      {"a missing roster prefab", [](const fs::path& r) { fs::remove(r / "Resources/Dinos/Plodder.json"); },
       "scenes/Main.json", "missing prefab \"Dinos/Plodder\"", "its main scene"},
      {"a cut walking animation", [](const fs::path& r) { CutInHalf(r / "Resources/Animation/Walker.json"); },
       "Resources/Animation/Walker.json", "invalid JSON", "its main scene"},
      {"an empty first level",
       [](const fs::path& r) { WriteText((r / "Resources/Maps/Map0.json").string(), ""); },
       "Resources/Maps/Map0.json", "invalid JSON", "its first level"},
      {"a first level without its Map",
       [](const fs::path& r) { WriteText((r / "Resources/Maps/Map0.json").string(), R"({"name": "Map0"})"); },
       "Resources/Maps/Map0.json", "no Map on the template's root", "its first level"},
      {"no levels", [](const fs::path& r) { SetNumberMaps(r, "0"); }, "scenes/Main.json",
       "numberMaps: expected at least 1 level template, got 0", "its first level"},
      {"fewer than no levels", [](const fs::path& r) { SetNumberMaps(r, "-3"); }, "scenes/Main.json",
       "got -3", "its first level"},
      {"junk in the layers",
       [](const fs::path& r) { WriteText((r / "layers.json").string(), "{\"Ground\": 10,"); }, "layers.json",
       "expected an object of layer names", "its layers"},
      {"a layer out of range",
       [](const fs::path& r) { WriteText((r / "layers.json").string(), R"({"Ground": 99})"); }, "layers.json",
       "/Ground: expected a layer number from 0 to 31", "its layers"},
      {"a broken later level", [](const fs::path& r) { CutInHalf(r / "Resources/Maps/Map5.json"); }, "", "",
       ""},
  };
  game_test::UseShippedContent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    const fs::path root = fs::path(dir.path()) / "content";
    fs::copy(kShipped, root, fs::copy_options::recursive);
    c.damage(root);
    const std::optional<std::string> line = game::UnplayableContent(root);
    // This has to come before the assertion below, which demands a line: a row with no file
    // expects none.
    if (*c.file == '\0') {
      EXPECT_EQ(line, std::nullopt);
      continue;
    }
    // The checks below dereference the optional, so an empty one must end the test here.
    ASSERT_TRUE(line);
    // The line starts with the name of the root directory, which is why the copy is itself called
    // "content". A row for layers.json expects "content/layers.json: " at the very start.
    EXPECT_TRUE(line->starts_with("content/" + std::string(c.file) + ": ")) << *line;
    EXPECT_NE(line->find(c.problem), std::string::npos) << *line;
    EXPECT_TRUE(line->ends_with(std::string("; the game cannot start without ") + c.without)) << *line;
    EXPECT_EQ(line->find('\n'), std::string::npos);
  }
}
