#pragma once
// DataFolderLock: one running game per data folder. Two instances writing one prefs.json would
// each replace the other's progress, so the first takes an exclusive lock on
// `<folder>/strandsaur.lock` for as long as it runs and a second one plays without writing
// there. The lock is the kernel's (flock): it goes with the process, even when it is killed, so
// a stale lock file never keeps the folder locked.

#include <string>

namespace platform {

class DataFolderLock {
 public:
  enum class Result {
    Held,        // this instance owns the folder
    InUse,       // another process holds it
    Unavailable  // no lock could be made (a read-only folder, say): nobody owns the folder
  };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  /// Takes the lock on `folder` without waiting; `error` says why when it is not Held.
  Result Take(const std::string& folder, std::string& error);
  bool held() const { return fd_ >= 0; }
  /// Gives the lock back (also done by the destructor).
  void Release();

  static constexpr const char* kFileName = "strandsaur.lock";

 private:
  int fd_ = -1;
};

}  // namespace platform
