/*
 * Checks how the data, state and content folders are chosen, and how a folder is created on
 * demand. The environment reaches the resolvers as a lookup function, so each case can be fed a
 * fixed set of variables through FakeEnv. The option and variable cases expect plain path strings
 * that need not exist, while the content fallback and creation checks use a temporary folder
 * because their results depend on what is on disk.
 */
#include "platform/host/directories.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/temp_dir.h"

using platform::ResolveDirectories;

namespace {

// The lambda owns its copy of the map, so the lookup can outlive the argument. A missing name and
// an empty value both come back as nullopt.
platform::EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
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
    // In the second case /d serves as both folders although XDG_STATE_HOME is /s. In the third,
    // STRANDSAUR_DATA_DIR moves only the data, and the state stays under HOME.
    const auto d = ResolveDirectories(c.option, FakeEnv(c.env));
    EXPECT_EQ(d.data, c.data);
    EXPECT_EQ(d.state, c.state);
  }
}

TEST(Directories, ContentRootFollowsOptionEnvironmentExecutableThenSource) {
  testing_support::TempDir dir;
  const auto env = FakeEnv({{"STRANDSAUR_CONTENT_DIR", "/env/content"}});
  const auto none = FakeEnv({});
  EXPECT_EQ(platform::ResolveContentDirectory(std::string("/opt"), "/bin", "/src", env), "/opt");
  EXPECT_EQ(platform::ResolveContentDirectory(std::nullopt, "/bin", "/src", env), "/env/content");
  EXPECT_EQ(platform::ResolveContentDirectory(std::nullopt, dir / "build/release", "/src", none),
            "/src/content")
      << "no content beside the executable yet";
  // The content folder sits two levels above the executable's: starting from build/release, the
  // search has to climb to dir to find it, and it then wins over /src.
  std::filesystem::create_directories(dir / "content");
  std::filesystem::create_directories(dir / "build/release");
  EXPECT_EQ(platform::ResolveContentDirectory(std::nullopt, dir / "build/release", "/src", none),
            dir / "content");
}

TEST(Directories, EnsureDirectoryCreatesParentsAndRefusesAFileInTheWay) {
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(platform::EnsureDirectory(dir / "a/b/c", error));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(platform::EnsureDirectory(dir / "a/b/c", error)) << "an existing folder is fine";
  testing_support::WriteText(dir / "file", "x");
  EXPECT_FALSE(platform::EnsureDirectory(dir / "file", error));
  EXPECT_FALSE(error.empty());
  // Here a parent in the path is a regular file, so nothing can be created below it.
  EXPECT_FALSE(platform::EnsureDirectory(dir / "file/sub", error));
}
