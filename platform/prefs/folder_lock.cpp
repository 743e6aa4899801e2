#include "platform/prefs/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/services/log.h"

namespace platform {

namespace {

// The lock files this process holds, by device and inode: one process, many Apps.
struct Held {
  std::mutex mutex;
  std::set<std::pair<dev_t, ino_t>> files;
};

Held& held() {
  static Held registry;
  return registry;
}

// The holder writes its process id into the file; what a refused App reads there is only for
// its message (the lock, not the text, decides).
std::string holder(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "another process";
  const std::string pid(text, static_cast<std::size_t>(n));
  if (pid.find_first_not_of("0123456789\n") != std::string::npos) return "another process";
  return "process " + pid.substr(0, pid.find('\n'));
}

std::string in_use(const std::filesystem::path& folder, const std::string& by) {
  return "the data folder '" + folder.string() + "' is in use by " + by +
         ", and a data folder serves one running app at a time";
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::take(const std::filesystem::path& folder, Log& log) {
  const auto file = folder / kFileName;
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  auto unlocked = [&](const char* why) {
    log.warning("The data folder " + folder.string() + " cannot be locked (" + why +
                "): another app that uses it at the same time is not refused");
    return nullptr;
  };
  if (fd < 0) return unlocked(std::strerror(errno));
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    close(fd);
    return unlocked(std::strerror(e));
  }
  std::lock_guard guard(held().mutex);
  if (held().files.count({st.st_dev, st.st_ino})) {
    close(fd);
    throw FolderInUse(in_use(folder, "another App of this process"));
  }
  int rc;
  while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int e = errno;
    if (e == EWOULDBLOCK) {
      const std::string by = holder(fd);
      close(fd);
      throw FolderInUse(in_use(folder, by));
    }
    close(fd);
    return unlocked(std::strerror(e));
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    log.warning("The data folder's lock file " + file.string() + " does not say which process holds it (" +
                std::strerror(errno) + ")");
  held().files.insert({st.st_dev, st.st_ino});
  return std::unique_ptr<FolderLock>(new FolderLock(fd, st.st_dev, st.st_ino));
}

FolderLock::~FolderLock() {
  std::lock_guard guard(held().mutex);
  held().files.erase({device_, inode_});
  // Closing the only descriptor of the file lets go of the lock.
  close(fd_);
}

}  // namespace platform
