/*
 * Drives the analytics sink against real files in a temporary folder and checks both what lands on
 * disk and what is logged. One record is one line of JSON, so the tests read the file back line by
 * line and parse it. Disk trouble is provoked by lowering the process's own file size limit for
 * the length of a block, and leftovers of an interrupted run are written by hand before the sink
 * is given its folder. Log lines are counted as well as looked for, because a repeated failure
 * must be reported once.
 */
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;

namespace {

// Parsing runs with exceptions off: a broken line comes back as a discarded value instead of
// throwing, so a caller can test for it with is_discarded().
std::vector<nlohmann::json> ReadRecords(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

// Counts log entries that contain the text, so an entry holding it twice still counts as one.
int CountLogged(const testing_support::TestWorld& world, const std::string& text) {
  return static_cast<int>(std::count_if(world.log().begin(), world.log().end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

/// Files this process writes may grow to `bytes` and no further, as on a disk that is full: a
/// write across the limit is cut short, the next one fails.
class FileSizeLimit {
 public:
  // The signal has to be ignored before the limit drops: the default action of SIGXFSZ ends the
  // process, whereas with the signal ignored the write merely fails with an error.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Lowering the soft limit alone leaves the hard limit in place, so the destructor may raise
    // the soft one again without privileges.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse, lifting the limit while the signal is still ignored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  // A copy's destructor would lift the limit while the original still relies on it.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

}  // namespace

TEST(JsonLinesAnalytics, AppendsOneJsonLinePerLevelRecord) {
  testing_support::TempDir dir;
  JsonLinesAnalytics sink(dir.path());
  sink.LevelFinished({3, "WIN", 41250, 0});
  // 12.5 is exact in binary, so the score can be compared for equality after its trip from float
  // to JSON and back.
  sink.LevelFinished({3, "LOSE", 900, 12.5f});
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (nlohmann::json{{"level", 3}, {"status", "WIN"}, {"playtime", 41250}, {"score", 0.0}}));
  EXPECT_EQ(lines[1]["status"], "LOSE");
  EXPECT_EQ(lines[1]["score"], 12.5);
}

TEST(JsonLinesAnalytics, UnwritableFolderLogsAndAttributionIsALogLine) {
  testing_support::TestWorld world;  // collects the log
  JsonLinesAnalytics sink("/nonexistent-folder/strandsaur");
  sink.LevelFinished({1, "WIN", 1, 0});
  EXPECT_TRUE(world.Logged("[Analytics] cannot append to /nonexistent-folder/strandsaur/analytics.jsonl"));
  sink.AttributionEvent("5_level_played");
  EXPECT_TRUE(world.Logged("[Attribution] 5_level_played"));
}

TEST(JsonLinesAnalytics, AFullDiskDropsWholeRecordsAndSaysSoOnceUntilItRecovers) {
  testing_support::TestWorld world;  // collects the log
  testing_support::TempDir dir;
  JsonLinesAnalytics sink(dir.path());
  sink.LevelFinished({1, "WIN", 1000, 0});
  const auto full = std::filesystem::file_size(dir / "analytics.jsonl");
  {
    // Room for part of the next record only.
    FileSizeLimit limit(full + 10);
    // Level 2 gets 10 bytes in before the limit stops it. Those bytes must be removed again, so
    // levels 3 and 4 meet the same 10 bytes of room and fail the same way.
    for (int level = 2; level <= 4; ++level) sink.LevelFinished({level, "LOSE", 2000, 0});
  }
  EXPECT_EQ(std::filesystem::file_size(dir / "analytics.jsonl"), full) << "the cut record is taken back";
  EXPECT_EQ(CountLogged(world, "[Analytics] cannot append to " + dir / "analytics.jsonl"), 1)
      << "three failures, one line";
  // The limit went with the block above, so this record fits and is the one that reports the
  // recovery.
  sink.LevelFinished({5, "WIN", 3000, 0});
  EXPECT_EQ(CountLogged(world, "[Analytics] appending to " + dir / "analytics.jsonl" + " works again"), 1);
  const auto records = ReadRecords(dir / "analytics.jsonl");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["level"], 1);
  EXPECT_EQ(records[1]["level"], 5) << "the next record starts on its own line";
  {
    // Here the limit equals the present size, so not even one byte fits, unlike the 10 spare bytes
    // before.
    FileSizeLimit limit(std::filesystem::file_size(dir / "analytics.jsonl"));
    sink.LevelFinished({6, "WIN", 3000, 0});
  }
  // The log still holds the failure line from the first block, so the total is 2 and not 1.
  EXPECT_EQ(CountLogged(world, "[Analytics] cannot append to "), 2)
      << "a new failure after a recovery is said";
}

TEST(JsonLinesAnalytics, ATornLastLineIsRemovedWhenTheSinkStarts) {
  const std::string whole = "{\"level\":1,\"playtime\":1,\"score\":0.0,\"status\":\"WIN\"}\n";
  struct Case {
    std::string before, after;
    bool said;
  };
  // A closing newline marks a complete record. Whatever follows the last newline goes, which
  // leaves an empty file when there is none, and files that are whole or empty stay as they are
  // without a log line.
  const Case cases[] = {
      {whole + "{\"level\":2,\"play", whole, true},
      {"{\"lev", "", true},
      {whole + whole, whole + whole, false},
      {"", "", false},
      // Longer than one read back from the end: the newline is found in an earlier chunk.
      {whole + std::string(10000, 'x'), whole, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.substr(0, 60));
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    testing_support::WriteText(dir / "analytics.jsonl", c.before);
    JsonLinesAnalytics sink;
    // The file must exist before this call, since the repair happens here and is checked before
    // anything is appended.
    sink.SetDirectory(dir.path());
    EXPECT_EQ(testing_support::ReadText(dir / "analytics.jsonl"), c.after);
    EXPECT_EQ(CountLogged(world, "the last record was cut short"), c.said ? 1 : 0);
    // Appending after the repair shows that the new record does not run on from the remains of the
    // torn one.
    sink.LevelFinished({7, "WIN", 1, 0});
    const auto records = ReadRecords(dir / "analytics.jsonl");
    ASSERT_FALSE(records.empty());
    for (const auto& r : records) EXPECT_FALSE(r.is_discarded()) << "every line is a record";
    EXPECT_EQ(records.back()["level"], 7);
  }
}
