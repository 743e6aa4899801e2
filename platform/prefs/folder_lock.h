#pragma once
// One App at a time on a data folder. Two Apps on one folder would each keep their own copy of
// the values and overwrite each other's progress, so the second is refused. The lock is an
// flock on a file in the folder: the system lets go of it when the process ends, however it
// ends, so a killed app never locks out the next one. A lock taken through another opening of
// the file conflicts within one process too, and a process-wide list of the folders held says
// so even where a file system does not (NFS emulates flock with locks that do not conflict
// within a process).

#include <sys/types.h>

#include <filesystem>
#include <memory>

#include "platform/core/failure.h"

namespace platform {

class Log;

// The data folder is held by another App; the message names the folder.
class FolderInUse : public Failure {
 public:
  using Failure::Failure;
};

class FolderLock {
 public:
  // The lock file in every data folder.
  static constexpr const char* kFileName = "rescue-ar.lock";

  // Takes the lock of `folder`. Throws FolderInUse when another App, of this process or
  // another, holds it. When the lock file cannot be made (a folder that cannot be written) the
  // App goes on without it: that is logged, and nullptr returned.
  static std::unique_ptr<FolderLock> take(const std::filesystem::path& folder, Log& log);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  FolderLock(int fd, dev_t device, ino_t inode) : fd_(fd), device_(device), inode_(inode) {}

  int fd_;
  dev_t device_;
  ino_t inode_;
};

}  // namespace platform
