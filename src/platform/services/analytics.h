#pragma once
// Analytics and attribution: where the game's level reports and milestone events go. Local only:
// reports are appended as JSON lines to a file, attribution events are log lines.

#include <string>

namespace platform {

/// One finished (or abandoned) level.
struct LevelRecord {
  int level = 0;
  std::string status;  // "WIN", "LOSE", or "ABANDONED" for a record closed by a newer start
  long long playtimeMs = 0;
  float score = 0;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void LevelFinished(const LevelRecord& record) = 0;
  /// A milestone event for install attribution ("5_level_played").
  virtual void AttributionEvent(const std::string& name) = 0;
};

/// Appends each record to `<directory>/analytics.jsonl` as
/// {"level":3,"status":"WIN","playtime":41250,"score":0}. With an empty directory nothing is
/// written to disk. Attribution events are log lines "[Attribution] <name>".
class JsonLinesAnalytics final : public AnalyticsSink {
 public:
  explicit JsonLinesAnalytics(std::string directory = {});
  void SetDirectory(std::string directory) { directory_ = std::move(directory); }
  const std::string& directory() const { return directory_; }
  /// The file the records go to, empty without a directory.
  std::string FilePath() const;

  void LevelFinished(const LevelRecord& record) override;
  void AttributionEvent(const std::string& name) override;

  int recordCount() const { return records_; }

 private:
  std::string directory_;
  int records_ = 0;
};

}  // namespace platform
