#include "platform/services/analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::string directory) : directory_(std::move(directory)) {}

std::string JsonLinesAnalytics::FilePath() const {
  if (directory_.empty()) return {};
  return directory_ + "/analytics.jsonl";
}

void JsonLinesAnalytics::LevelFinished(const LevelRecord& record) {
  ++records_;
  const std::string path = FilePath();
  if (path.empty()) return;
  nlohmann::json line = {{"level", record.level},
                         {"status", record.status},
                         {"playtime", record.playtimeMs},
                         {"score", record.score}};
  std::ofstream out(path, std::ios::app);
  if (!out) {
    LogLine("[Analytics] cannot append to ", path, ": the level report is dropped");
    return;
  }
  out << line.dump() << '\n';
}

void JsonLinesAnalytics::AttributionEvent(const std::string& name) {
  LogLine("[Attribution] ", name);
}

}  // namespace platform
