#pragma once
// The engine's log: plain lines without levels, to standard error and to a log file.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  /// Writes one line (no trailing newline needed) to every destination.
  static void Line(std::string_view line);

  /// Opens `path` for appending; the file is rolled to `<path>.1` once it would pass `maxBytes`.
  static bool OpenFile(const std::string& path, std::size_t maxBytes = 1u << 20);
  static void CloseFile();
  /// Silences standard error only; the file and sinks still receive every line.
  static void SetQuiet(bool quiet);
  /// Extra destinations (tests collect lines with these). Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

/// Log(a, b, c) writes the concatenation of its arguments as one line.
template <class... Args>
void LogLine(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  Log::Line(out.str());
}

}  // namespace platform
