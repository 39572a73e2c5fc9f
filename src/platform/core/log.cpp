#include "platform/core/log.h"

#include <cstdio>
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
  int nextSink = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& State() {
  static LogState state;
  return state;
}

void Roll(LogState& s) {
  std::fclose(s.file);
  s.file = nullptr;
  std::error_code ec;
  std::filesystem::rename(s.path, s.path + ".1", ec);
  s.file = std::fopen(s.path.c_str(), "w");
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
    if (s.size + line.size() + 1 > s.maxBytes) Roll(s);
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

bool Log::OpenFile(const std::string& path, std::size_t maxBytes) {
  LogState& s = State();
  CloseFile();
  s.path = path;
  s.maxBytes = maxBytes;
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) return false;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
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

int Log::AddSink(Sink sink) {
  LogState& s = State();
  const int id = s.nextSink++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  State().sinks.erase(id);
}

}  // namespace platform
