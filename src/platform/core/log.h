#pragma once
// The engine's log: plain lines without levels, to standard error and to a log file. Development
// lines (a component's fields as JSON, a line each time a trigger is entered) are the one
// exception: a shipping build switches them off, so that a long session cannot fill the disk
// with them.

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
  /// On failure `error` says why.
  static bool OpenFile(const std::string& path, std::string& error, std::size_t maxBytes = 1u << 20);
  static void CloseFile();
  /// Silences standard error only; the file and sinks still receive every line.
  static void SetQuiet(bool quiet);
  /// Whether DevLogLine writes (on unless switched off).
  static void SetDevelopmentLines(bool on);
  static bool developmentLines();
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

/// LogLine for development lines: nothing at all when they are switched off. Arguments that are
/// costly to build are better guarded by Log::developmentLines() at the call.
template <class... Args>
void DevLogLine(const Args&... args) {
  if (Log::developmentLines()) LogLine(args...);
}

}  // namespace platform
