#include "platform/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/log.h"

namespace platform {

JsonLinesAnalytics::JsonLinesAnalytics(std::string directory) {
  SetDirectory(std::move(directory));
}

void JsonLinesAnalytics::SetDirectory(std::string directory) {
  directory_ = std::move(directory);
  failing_ = false;
  RepairTornTail();
}

std::string JsonLinesAnalytics::FilePath() const {
  if (directory_.empty()) return {};
  return directory_ + "/analytics.jsonl";
}

void JsonLinesAnalytics::RepairTornTail() {
  const std::string path = FilePath();
  if (path.empty()) return;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;  // no file yet, or one this sink could not append to either
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    ::close(fd);
    return;
  }
  // Back from the end to the last newline: what follows it is a record that was cut short.
  const off_t size = st.st_size;
  off_t keep = -1;
  std::vector<char> chunk(4096);
  bool readFailed = false;
  for (off_t end = size; end > 0 && keep < 0;) {
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(chunk.size()));
    const ssize_t got = ::pread(fd, chunk.data(), static_cast<std::size_t>(end - start), start);
    if (got != end - start) {
      readFailed = true;
      break;
    }
    for (off_t i = end - start; i > 0; --i)
      if (chunk[static_cast<std::size_t>(i - 1)] == '\n') {
        keep = start + i;
        break;
      }
    if (keep < 0 && start == 0) keep = 0;
    end = start;
  }
  if (!readFailed && keep >= 0 && keep < size) {
    if (::ftruncate(fd, keep) == 0)
      LogLine("[Analytics] ", path, ": the last record was cut short (", size - keep,
              " bytes without an end of line); removed");
    else
      LogLine("[Analytics] ", path, ": the last record was cut short and cannot be removed (",
              std::strerror(errno), ")");
  }
  ::close(fd);
}

void JsonLinesAnalytics::LevelFinished(const LevelRecord& record) {
  ++records_;
  const std::string path = FilePath();
  if (path.empty()) return;
  nlohmann::json line = {{"level", record.level},
                         {"status", record.status},
                         {"playtime", record.playtimeMs},
                         {"score", record.score}};
  const std::string text = line.dump() + '\n';
  // O_NOFOLLOW: a link planted under the file's name is refused, not written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  int err = errno;
  bool written = false;
  if (fd >= 0) {
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    const ssize_t n = ::write(fd, text.data(), text.size());
    err = n < 0 ? errno : ENOSPC;  // a short write is the disk filling up
    written = n == static_cast<ssize_t>(text.size());
    // Half a record would glue the next one onto it: give back what part of it went in.
    if (!written && n > 0 && sized) (void)!::ftruncate(fd, st.st_size);
    ::close(fd);
  }
  if (written) {
    if (failing_) LogLine("[Analytics] appending to ", path, " works again");
    failing_ = false;
    return;
  }
  if (failing_) return;
  failing_ = true;
  LogLine("[Analytics] cannot append to ", path, " (", std::strerror(err),
          "): level reports are dropped until an append works again");
}

void JsonLinesAnalytics::AttributionEvent(const std::string& name) {
  LogLine("[Attribution] ", name);
}

}  // namespace platform
