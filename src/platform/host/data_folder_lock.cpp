#include "platform/host/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/web_page.h"

namespace platform {

DataFolderLock::~DataFolderLock() {
  Release();
}

void DataFolderLock::Release() {
  // Closing drops the lock, since flock ties it to the open file; the file itself stays on disk.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DataFolderLock::Result DataFolderLock::Take(const std::string& folder, std::string& error) {
  Release();
  const std::string path = folder + "/" + kFileName;
  // In the browser every tab sees its own copy of the storage, so a file cannot be the lock: the
  // page's Web Lock on it is.
  if (!web::PageOwnsSaves()) {
    error = "another tab of the game holds the save storage";
    return Result::InUse;
  }
  // O_NOFOLLOW: the lock file is opened for writing, so a link planted in its place is refused.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return Result::Unavailable;
  }
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      error = "another instance of the game holds " + path;
      return Result::InUse;
    }
    error = "cannot lock " + path + ": " + std::strerror(err);
    return Result::Unavailable;
  }
  fd_ = fd;
  return Result::Held;
}

}  // namespace platform
