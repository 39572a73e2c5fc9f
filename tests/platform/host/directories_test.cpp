/*
 * Checks how the data, state and content folders are chosen and how a folder is created. The two
 * table tests pass each row's option and a fake environment to a resolver, so the variables of the
 * machine running the tests play no part. The content test also builds a temporary folder tree for
 * each row, because that choice depends on which folders exist. The last test works on real files
 * in a temporary folder.
 */
#include "platform/host/directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/temp_dir.h"

using platform::ResolveDirectories;

namespace {

// The returned lambda owns the map, so the lookup stays valid after this function has returned.
platform::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    // An empty value is reported like a missing name, so a row that sets a variable to "" gives
    // the resolver nothing, while "rel" does reach it as a value.
    if (it == vars.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
}

}  // namespace

TEST(Directories, DataAndStateFollowTheOptionThenTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<std::string> option;
    std::map<std::string, std::string> env;
    std::string data, state;
  };
  // The option decides both folders: /d is expected for state even with XDG_STATE_HOME at /s. The
  // game variable moves the data alone, so state stays under HOME in the third row.
  const std::vector<Case> cases = {
      {"nothing set",
       std::nullopt,
       {{"HOME", "/home/p"}},
       "/home/p/.local/share/strandsaur",
       "/home/p/.local/state/strandsaur"},
      {"option wins, log beside the data",
       std::string("/d"),
       {{"HOME", "/home/p"}, {"STRANDSAUR_DATA_DIR", "/e"}, {"XDG_STATE_HOME", "/s"}},
       "/d",
       "/d"},
      {"game variable",
       std::nullopt,
       {{"HOME", "/home/p"}, {"STRANDSAUR_DATA_DIR", "/e"}, {"XDG_DATA_HOME", "/x"}},
       "/e",
       "/home/p/.local/state/strandsaur"},
      {"XDG folders",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/x"}, {"XDG_STATE_HOME", "/s"}},
       "/x/strandsaur",
       "/s/strandsaur"},
      {"empty and relative XDG values are ignored",
       std::nullopt,
       {{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "rel"}, {"STRANDSAUR_DATA_DIR", ""}},
       "/home/p/.local/share/strandsaur",
       "/home/p/.local/state/strandsaur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = ResolveDirectories(c.option, FakeEnv(c.env));
    EXPECT_EQ(d.data, c.data);
    EXPECT_EQ(d.state, c.state);
  }
}

TEST(Directories, ContentRootFollowsOptionEnvironmentInstallThenTheBuildTree) {
  // A tree laid out as both a build (build/release beside content/) and an install (bin/ beside
  // share/strandsaur), each folder created only by the cases that want it.
  struct Case {
    const char* name;
    std::optional<std::string> option;
    std::map<std::string, std::string> env;
    std::vector<std::string> folders;  // made under the temporary root
    std::string executableDir;         // under the temporary root
    // Besides naming the fallback, this decides whether a content folder two levels above the
    // executable counts: build/release finds it, home/bin with an empty value does not.
    std::string sourceDir;             // empty: a build made to be installed
    std::string expected;              // "@/x" is x under the temporary root
  };
  // The expected folder need not exist. In the last row home/share/strandsaur is never made, yet
  // it is the answer.
  const std::vector<Case> cases = {
      {"the option wins",
       std::string("/opt"),
       {{"STRANDSAUR_CONTENT_DIR", "/env"}},
       {"share/strandsaur"},
       "bin",
       "/src",
       "/opt"},
      {"then the environment",
       std::nullopt,
       {{"STRANDSAUR_CONTENT_DIR", "/env"}},
       {"share/strandsaur"},
       "bin",
       "/src",
       "/env"},
      {"then the installed share folder",
       std::nullopt,
       {},
       {"bin", "share/strandsaur", "content"},
       "bin",
       "/src",
       "@/share/strandsaur"},
      {"installed and moved elsewhere",
       std::nullopt,
       {},
       {"other/prefix/bin", "other/prefix/share/strandsaur"},
       "other/prefix/bin",
       "",
       "@/other/prefix/share/strandsaur"},
      {"a build tree finds its content",
       std::nullopt,
       {},
       {"content", "build/release"},
       "build/release",
       "/src",
       "@/content"},
      {"a build tree without content falls back to the source",
       std::nullopt,
       {},
       {"build/release"},
       "build/release",
       "/src",
       "/src/content"},
      {"an install build never looks two folders up",
       std::nullopt,
       {},
       {"content", "home/bin"},
       "home/bin",
       "",
       "@/home/share/strandsaur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each row keeps folders made for one row from being found in the next.
    testing_support::TempDir dir;
    for (const auto& folder : c.folders) std::filesystem::create_directories(dir / folder);
    platform::ContentSearch search;
    search.executableDir = dir / c.executableDir;
    search.sourceDir = c.sourceDir;
    // Dropping two characters removes both the "@" and the slash: "@/content" becomes "content"
    // under this row's root.
    const std::string expected = c.expected.starts_with("@") ? dir / c.expected.substr(2) : c.expected;
    EXPECT_EQ(platform::ResolveContentDirectory(c.option, search, FakeEnv(c.env)), expected);
  }
}

TEST(Directories, EnsureDirectoryCreatesParentsAndRefusesAFileInTheWay) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(platform::EnsureDirectory(dir / "a/b/c", error));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(platform::EnsureDirectory(dir / "a/b/c", error)) << "an existing folder is fine";
  testing_support::WriteText(dir / "file", "x");
  // The path exists but is a regular file, so existence alone must not count as success.
  EXPECT_FALSE(platform::EnsureDirectory(dir / "file", error));
  EXPECT_FALSE(error.empty());
  // Here the file stands where a parent folder is needed.
  EXPECT_FALSE(platform::EnsureDirectory(dir / "file/sub", error));
}
