#include "sdk/configuration/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace sdk::configuration {
namespace {

// Opens the lock file without following a link and without waiting on a FIFO; an existing lock
// file that may not be written is opened for reading, which flock(2) accepts as well.
int OpenLockFile(const std::string& path) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(path.c_str(), O_RDONLY | kFlags);
  }
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string LockPathFor(const std::string& path) { return path + ".lock"; }

base::Result<FileLock> FileLock::Acquire(const std::string& lock_path,
                                         std::chrono::milliseconds wait) {
  int fd = OpenLockFile(lock_path);
  if (fd < 0) return FileLock(-1);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd);
    int code = errno;
    if (code == EINTR) continue;
    if (code != EWOULDBLOCK) {  // no locks here (ENOLCK, EINVAL): nobody can hold one
      close(fd);
      return FileLock(-1);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return base::Fail("lock " + lock_path + ": still held by another process after " +
                        std::to_string(wait.count()) + " ms");
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace sdk::configuration
