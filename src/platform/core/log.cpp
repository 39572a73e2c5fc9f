/*
 * Sends each log line to standard error, to an optional file and to registered sinks, in that
 * order. Every setting sits in one shared state, so the static methods act on the same file, byte
 * count and sink list. OpenFile starts the byte count, Line advances it, and Roll resets it when
 * the file is replaced.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace platform {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  std::string path;
  std::size_t size = 0;
  std::size_t maxBytes = 1u << 20;
  bool quiet = false;
  bool developmentLines = true;
  int nextSink = 1;
  std::map<int, Log::Sink> sinks;
};

/// Opens the log for appending (or anew, `truncate`) without following a link planted under its
/// name: the log never writes into some other file.
std::FILE* OpenOwnFile(const std::string& path, bool truncate) {
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0644);
  if (fd < 0) return nullptr;
  // On success the stream owns the descriptor and fclose releases both; on failure the descriptor
  // is still ours to close.
  std::FILE* file = ::fdopen(fd, truncate ? "w" : "a");
  if (!file) ::close(fd);
  return file;
}

// Built on first use, so a line logged during another file's static initialisation finds a ready
// state.
LogState& State() {
  static LogState state;
  return state;
}

// Needs an open file. An earlier ".1" is replaced by the rename, so one old file is kept. The new
// file starts empty, which is why the count returns to zero.
void Roll(LogState& s) {
  std::fclose(s.file);
  s.file = nullptr;
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  s.file = OpenOwnFile(s.path, true);
  s.size = 0;
}

}  // namespace

void Log::Line(std::string_view line) {
  LogState& s = State();
  if (!s.quiet) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    // The 1 is the newline. With a limit of 1048576 and 1048570 bytes written, a 10-character line
    // would reach 1048581, so it rolls first.
    if (s.size + line.size() + 1 > s.maxBytes) Roll(s);
    // Tested again because Roll leaves no file when reopening fails.
    if (s.file) {
      std::fwrite(line.data(), 1, line.size(), s.file);
      std::fputc('\n', s.file);
      std::fflush(s.file);
      s.size += line.size() + 1;
    }
  }
  // Copy so that a sink may remove itself.
  if (!s.sinks.empty()) {
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) sink(line);
  }
}

bool Log::OpenFile(const std::string& path, std::string& error, std::size_t maxBytes) {
  LogState& s = State();
  CloseFile();
  s.path = path;
  s.maxBytes = maxBytes;
  s.file = OpenOwnFile(path, false);
  if (!s.file) {
    error = std::strerror(errno);
    return false;
  }
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // Appending keeps the old content, so a file of 1000 bytes starts the count at 1000.
  s.size = ec ? 0 : static_cast<std::size_t>(size);
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}

void Log::SetDevelopmentLines(bool on) {
  State().developmentLines = on;
}

bool Log::developmentLines() {
  return State().developmentLines;
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  // Ids only grow, so removing a sink never frees its id for another.
  const int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  State().sinks.erase(id);
}

}  // namespace platform
