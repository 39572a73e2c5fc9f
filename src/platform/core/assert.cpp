#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace platform {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  const std::string text =
      std::string(file) + ":" + std::to_string(line) + ": assertion `" + condition + "` failed: " + message;
  // Straight to standard error as well: the log may be quiet or be what failed.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Log::SetQuiet(true);
  Log::Line(text);
  std::abort();
}

}  // namespace platform
