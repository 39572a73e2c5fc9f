#include "platform/host/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/host/web_page.h"

namespace platform {
namespace {

std::string ErrnoText(int err) {
  return std::strerror(err);
}

/// Closes a descriptor once, on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  /// Closes now and reports the close error (a late write error can surface here).
  int Close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// rename without replacing: renameat2(RENAME_NOREPLACE) where the file system has it, else a
/// hard link and an unlink (link never replaces either).
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
#if defined(__EMSCRIPTEN__)
  // The browser's file system has no hard links, and one tab alone writes to the save folder
  // (the page's Web Lock): nothing can come between the look and the rename.
  struct stat taken;
  if (::lstat(to.c_str(), &taken) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
#endif
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
  // A name of our own: another instance on the same folder never writes into this file, and
  // O_EXCL (which mkostemp uses) refuses a link planted under the name instead of following it.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + ErrnoText(errno);
    return false;
  }
  Fd file(fd);
  if (!WriteAll(fd, data)) {
    error = "cannot write " + temp + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::fsync(fd) != 0 || file.Close() != 0) {
    error = "cannot flush " + temp + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path + ": " + ErrnoText(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the folder's entry list is on the disk.
  const int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    error = "cannot open the folder of " + path + ": " + ErrnoText(errno);
    return false;
  }
  Fd folder(dir);
  if (::fsync(dir) != 0 && errno != EINVAL) {
    error = "cannot flush the folder of " + path + ": " + ErrnoText(errno);
    return false;
  }
  // In the browser the folder lives in memory; its copy in IndexedDB is the disk. The copy holds
  // the previous file until it has the whole new one: a page closed before it ends keeps the last
  // good save.
  web::PersistFiles();
  return true;
}

void RemoveLeftoverTemporaryFiles(const std::string& path) {
  const std::string folder = ParentOf(path);
  const std::string prefix = path.substr(path.find_last_of('/') + 1) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    // The names mkostemp makes: the prefix and six characters.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix, std::string& error) {
  for (int attempt = 1; attempt < 10000; ++attempt) {
    std::string target = path + suffix;
    if (attempt > 1) target += "-" + std::to_string(attempt);
    if (RenameNoReplace(path, target) == 0) return target;
    if (errno != EEXIST) {
      error = "cannot rename " + path + " to " + target + ": " + ErrnoText(errno);
      return std::nullopt;
    }
  }
  error = "cannot find a free name beside " + path;
  return std::nullopt;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

}  // namespace platform
