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
///
/// A record is appended whole or not at all: one write, and a write cut short (a full disk) is
/// taken back. A file whose last line was torn anyway (the process killed inside the write, an
/// older build) has that line removed when the directory is set. A failing append is logged once;
/// the next one that works says so, and a later failure is logged again.
class JsonLinesAnalytics final : public AnalyticsSink {
 public:
  explicit JsonLinesAnalytics(std::string directory = {});
  /// Points the sink at `directory` and repairs a torn last line of the file there.
  void SetDirectory(std::string directory);
  const std::string& directory() const { return directory_; }
  /// The file the records go to, empty without a directory.
  std::string FilePath() const;

  void LevelFinished(const LevelRecord& record) override;
  void AttributionEvent(const std::string& name) override;

  int recordCount() const { return records_; }

 private:
  void RepairTornTail();

  std::string directory_;
  int records_ = 0;
  bool failing_ = false;  // the last append failed and was logged
};

}  // namespace platform
