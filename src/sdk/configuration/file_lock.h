#pragma once
// An exclusive lock between processes for the span of one save of a configuration file, taken
// with flock(2) on a lock file beside it, so that two saves of one file never interleave their
// read-again and write.

#include <chrono>
#include <string>

#include "base/error.h"

namespace sdk::configuration {

/// How long a save waits for another process's save of the same file to finish.
inline constexpr std::chrono::milliseconds kLockWait = std::chrono::seconds(10);

/// The lock file of the file at `path`: "<path>.lock".
std::string LockPathFor(const std::string& path);

/// Holds an exclusive flock(2) on a lock file until it is destroyed.
class FileLock {
 public:
  /// Locks the file at `lock_path`, creating it owner-only (0600) when missing, and waits up to
  /// `wait` while another process holds it; after that wait the result is an error. Where no
  /// lock file can be had (a read-only directory, an entry that is not a regular file, a file
  /// system without locks), the result holds nothing and the caller goes on unlocked, as
  /// every process must there.
  static base::Result<FileLock> Acquire(const std::string& lock_path,
                                        std::chrono::milliseconds wait = kLockWait);

  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  /// True when the lock is held.
  bool held() const { return fd_ >= 0; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace sdk::configuration
