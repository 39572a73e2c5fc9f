/*
 * Appends one JSON line per level record to a file and turns attribution events into log lines.
 * The file is opened and closed for each record, so a new directory takes effect with the next
 * one.
 */
#include "platform/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::string directory) : directory_(std::move(directory)) {}

std::string JsonLinesAnalytics::FilePath() const {
  if (directory_.empty()) return {};
  return directory_ + "/analytics.jsonl";
}

void JsonLinesAnalytics::LevelFinished(const LevelRecord& record) {
  // Counted before any output, so recordCount() includes records that were dropped or had no
  // directory.
  ++records_;
  const std::string path = FilePath();
  if (path.empty()) return;
  nlohmann::json line = {{"level", record.level},
                         {"status", record.status},
                         {"playtime", record.playtimeMs},
                         {"score", record.score}};
  // O_NOFOLLOW: a link planted under the file's name is refused, not written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  const std::string text = line.dump() + '\n';
  // The line and its newline go out in one appending write; a short write counts as a failure.
  const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Saved before close, which may overwrite errno.
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!written)
    LogLine("[Analytics] cannot append to ", path, " (", std::strerror(err),
            "): the level report is dropped");
}

void JsonLinesAnalytics::AttributionEvent(const std::string& name) {
  LogLine("[Attribution] ", name);
}

}  // namespace platform
