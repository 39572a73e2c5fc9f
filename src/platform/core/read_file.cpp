/*
 * Reads a whole regular file into a string under a size limit. The path is opened first and then
 * checked through the descriptor, so the file examined is the file read. Failures return a status
 * and a message, with the output left empty; a path that does not exist is told apart from other
 * errors.
 */
#include "platform/core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

const char* SpecialFileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string TooLargeError(std::size_t maxBytes) {
  return "larger than the limit of " + std::to_string(maxBytes) + " bytes for this kind of file";
}

ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                           std::string& error) {
  out.clear();
  error.clear();
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one forever. It changes
  // nothing for a regular file.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved first because strerror may change errno.
    const int err = errno;
    error = std::strerror(err);
    return err == ENOENT || err == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  }
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    error = std::string("not a regular file (") + SpecialFileKind(info.st_mode) + ")";
    return ReadStatus::Failed;
  }
  // Refuses an oversized file before reading any of it; exactly maxBytes is allowed.
  if (info.st_size < 0 || static_cast<std::size_t>(info.st_size) > maxBytes) {
    error = TooLargeError(maxBytes);
    return ReadStatus::Failed;
  }
  // Only a hint: the loop reads to end of file, whatever size was reported.
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      // Drops what was read so far, so a failed read never yields partial content.
      out.clear();
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    // The file may grow while it is read: the cap holds for what is read, not what was seen.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = TooLargeError(maxBytes);
      out.clear();
      return ReadStatus::Failed;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return ReadStatus::Ok;
}

}  // namespace platform
