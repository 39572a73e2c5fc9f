// Links planted in the data folder under the names the game writes there must not lead its
// writes to another file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/log.h"
#include "platform/host/safe_file.h"
#include "platform/services/analytics.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

// For each row, a link is planted, the matching write runs, and the link's target in a second
// folder is compared.
TEST(PlantedLinks, WritesInTheDataFolderNeverFollowALink) {
  struct Case {
    // This must be a name that the row's write really uses, or the row would pass without testing
    // anything.
    const char* planted;
    std::function<void(const TempDir& data)> write;
  };
  const Case cases[] = {
      {"prefs.json.tmp",
       [](const TempDir& data) {
         std::string error;
         // The link occupies the temporary name, yet the save must still succeed and put the new
         // text in prefs.json.
         EXPECT_TRUE(platform::WriteFileAtomically(data / "prefs.json", "new\n", error)) << error;
         EXPECT_EQ(ReadText(data / "prefs.json"), "new\n");
       }},
      {"strandsaur.log",
       [](const TempDir& data) {
         platform::Log::SetQuiet(true);
         std::string error;
         // The open itself is refused; the line logged afterwards shows that nothing reaches the
         // target later either.
         EXPECT_FALSE(platform::Log::OpenFile(data / "strandsaur.log", error));
         EXPECT_EQ(error, "Too many levels of symbolic links");
         platform::Log::Line("a line for the log");
         platform::Log::CloseFile();
       }},
      {"analytics.jsonl",
       [](const TempDir& data) {
         platform::JsonLinesAnalytics sink(data.path());
         // Nothing is checked here, so the comparison after the write decides this row.
         sink.LevelFinished({2, "WIN", 100, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    TempDir data, elsewhere;
    const std::string victim = elsewhere / "victim.txt";
    WriteText(victim, "keep me\n");
    fs::create_symlink(victim, data / c.planted);
    c.write(data);
    EXPECT_EQ(ReadText(victim), "keep me\n") << "the write went through the link";
  }
}
