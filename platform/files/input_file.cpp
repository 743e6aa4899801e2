#include "platform/files/input_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/failure.h"

namespace platform {

namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string what_it_is(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

std::string too_large(const std::filesystem::path& file) {
  return file.string() + ": is larger than " + std::to_string(kMaxInputBytes >> 20) +
         " MiB, more than an input file may be";
}

}  // namespace

int open_input_file(const std::filesystem::path& file) {
  // Without blocking: the open of a named pipe that nobody writes would wait forever. What the
  // file is comes from the open descriptor, so it cannot change between the check and the read.
  Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) throw FileError(file.string() + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) throw FileError(file.string() + ": cannot read: " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw FileError(file.string() + ": is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw FileError(file.string() + ": is " + what_it_is(st.st_mode) + ", not a regular file");
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes) throw FileError(too_large(file));
  const int fd = in.fd;
  in.fd = -1;
  return fd;
}

std::string read_file(const std::filesystem::path& file) {
  Descriptor in{open_input_file(file)};
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(file.string() + ": cannot read: " + std::strerror(errno));
    if (n == 0) return bytes;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxInputBytes) throw FileError(too_large(file));
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
