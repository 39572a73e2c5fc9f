#include "platform/content/content_file.h"

#include <SDL_rwops.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/read_file.h"

namespace platform {
namespace {

struct CloseStream {
  void operator()(SDL_RWops* s) const { SDL_RWclose(s); }
};

ReadStatus Read(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
  // What the file system shows is looked at first: SDL's desktop streams open with fopen, which
  // waits forever on a FIFO without a writer and never ends on a device. A path the file system
  // does not know may still be a file packed in the app (Android), which only SDL can open.
  struct stat info {};
  bool onDisk = false;
  int statError = 0;
  if (::stat(path.c_str(), &info) == 0) {
    onDisk = true;
    if (!S_ISREG(info.st_mode)) {
      error = std::string("not a regular file (") + SpecialFileKind(info.st_mode) + ")";
      return ReadStatus::Failed;
    }
  } else {
    statError = errno;
    if (statError != ENOENT && statError != ENOTDIR) {
      error = std::strerror(statError);
      return ReadStatus::Failed;
    }
  }

  errno = 0;
  std::unique_ptr<SDL_RWops, CloseStream> stream(SDL_RWFromFile(path.c_str(), "rb"));
  if (!stream) {
    if (!onDisk) {
      error = std::strerror(statError);
      return ReadStatus::Missing;
    }
    const int openError = errno;
    error = openError != 0 ? std::strerror(openError) : SDL_GetError();
    return ReadStatus::Failed;
  }
  const Sint64 size = SDL_RWsize(stream.get());
  if (size > 0 && static_cast<std::uint64_t>(size) > maxBytes) {
    error = TooLargeError(maxBytes);
    return ReadStatus::Failed;
  }
  if (size > 0) out.reserve(static_cast<std::size_t>(size));
  char buffer[16384];
  for (;;) {
    const std::size_t n = SDL_RWread(stream.get(), buffer, 1, sizeof buffer);
    if (n == 0) break;
    // The file may grow while it is read: the cap holds for what is read, not what was seen.
    if (out.size() + n > maxBytes) {
      error = TooLargeError(maxBytes);
      out.clear();
      return ReadStatus::Failed;
    }
    out.append(buffer, n);
  }
  // A read error and the end look alike to SDL_RWread; a file of known size that stopped short
  // was not read to its end.
  if (size > 0 && out.size() < static_cast<std::size_t>(size)) {
    const char* why = SDL_GetError();
    error = std::string("reading stopped after ") + std::to_string(out.size()) + " of " +
            std::to_string(size) + " bytes" + (why && *why ? std::string(": ") + why : std::string());
    out.clear();
    return ReadStatus::Failed;
  }
  return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadContentFile(const std::string& path, std::string& out, std::string& error,
                           std::size_t maxBytes, WhenMissing missing) {
  out.clear();
  error.clear();
  const ReadStatus status = Read(path, maxBytes, out, error);
  if (status == ReadStatus::Failed || (status == ReadStatus::Missing && missing == WhenMissing::Log))
    LogLine(path, ": cannot be read: ", error);
  return status;
}

}  // namespace platform
