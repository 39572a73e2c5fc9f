/*
 * Writes level records through the analytics sink and reads the file back line by line as JSON,
 * then checks that a folder it cannot write to produces a log line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/analytics.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;

TEST(JsonLinesAnalytics, AppendsOneJsonLinePerLevelRecord) {
  testing_support::TempDir dir;
  JsonLinesAnalytics sink(dir.path());
  sink.LevelFinished({3, "WIN", 41250, 0});
  sink.LevelFinished({3, "LOSE", 900, 12.5f});
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> lines;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  // Comparing the whole object rules out extra keys. The JSON library compares numbers by value,
  // so a score written as 0 or 0.0 matches.
  EXPECT_EQ(lines[0], (nlohmann::json{{"level", 3}, {"status", "WIN"}, {"playtime", 41250}, {"score", 0.0}}));
  EXPECT_EQ(lines[1]["status"], "LOSE");
  EXPECT_EQ(lines[1]["score"], 12.5);
}

TEST(JsonLinesAnalytics, UnwritableFolderLogsAndAttributionIsALogLine) {
  testing_support::TestWorld world;  // collects the log
  // The folder does not exist, so the append fails.
  JsonLinesAnalytics sink("/nonexistent-folder/strandsaur");
  sink.LevelFinished({1, "WIN", 1, 0});
  EXPECT_TRUE(world.Logged("[Analytics] cannot append to /nonexistent-folder/strandsaur/analytics.jsonl"));
  sink.AttributionEvent("5_level_played");
  EXPECT_TRUE(world.Logged("[Attribution] 5_level_played"));
}
