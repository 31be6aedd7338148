#pragma once
// Keeping a configuration record in a file: the record encodes and decodes itself, the persistor
// reads, creates and replaces the file. Every save replaces the file atomically, owner-only.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/function_ref.h"
#include "sdk/configuration/file_lock.h"

namespace sdk::configuration {

/// A record that a persistor can store: encodes itself, and merges decoded bytes into itself.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  /// The bytes to store.
  virtual base::Result<std::string> Marshal() const = 0;
  /// Merges the stored bytes into the record; an error when they cannot be decoded.
  virtual base::Error Unmarshal(std::string_view bytes) = 0;
};

/// Stores one record in one place.
class Persistor {
 public:
  virtual ~Persistor() = default;
  /// Whether the stored record exists.
  virtual bool Exists() const = 0;
  /// Fills `data` from the store; a missing store is created from `data` as it is.
  virtual base::Error Load(DataInterface& data) = 0;
  /// Replaces the store with `data`.
  virtual base::Error Save(const DataInterface& data) = 0;
  /// Saves a change without undoing what other processes stored meanwhile: reads the store as
  /// it is now into `current`, calls `apply` (which puts this process's change into `current`)
  /// and stores `current`. `memory` is the record as this process holds it, change included:
  /// what a store that holds nothing yet is created from. This default, for stores that keep
  /// nothing to read again, saves `memory`.
  virtual base::Error Update(const DataInterface& memory, DataInterface& /*current*/,
                             base::FunctionRef<void()> /*apply*/) {
    return Save(memory);
  }
};

/// A failed file-system call: the operation, the path and the system's error number.
class FileError : public base::ErrorDetail {
 public:
  FileError(std::string op, std::string path, int code)
      : op_(std::move(op)), path_(std::move(path)), code_(code) {}
  /// "<op> <path>: <system message>".
  std::string Message() const override;
  /// The operation that failed ("open", "write", "rename", ...).
  const std::string& op() const { return op_; }
  /// The system's error number (errno).
  int code() const { return code_; }

 private:
  std::string op_;
  std::string path_;
  int code_;
};

/// A configuration path that is something other than a regular file (a directory, a FIFO, a
/// device, a socket, or a symbolic link that leaves its directory): it is neither read nor
/// written, so that reading never blocks and a save never writes through to another file.
class NotRegularFileError : public base::ErrorDetail {
 public:
  NotRegularFileError(std::string path, std::string what)
      : path_(std::move(path)), what_(std::move(what)) {}
  /// "<path> is <what>, not a regular file".
  std::string Message() const override;

 private:
  std::string path_;
  std::string what_;
};

/// True when `err` is a file-system failure for lack of permission.
bool IsPermissionError(const base::Error& err);

/// What loading does with a file that exists but cannot be read or decoded (permission errors
/// are always reported).
enum class BadFilePolicy {
  /// Report the error and leave the file as it is (files that hold a user's login).
  kReport,
  /// Replace the file with the record as it is (files that hold only a cache).
  kRecreate,
};

/// A Persistor over one file on disk. The file is created 0600, its directories 0700. Every
/// write happens under an exclusive lock on the lock file beside it (FileLock, "<path>.lock"),
/// so that two processes' saves of one file never interleave.
class DiskPersistor : public Persistor {
 public:
  /// A persistor for the file at `path`.
  explicit DiskPersistor(std::string path, BadFilePolicy policy = BadFilePolicy::kReport)
      : path_(std::move(path)), policy_(policy) {}

  bool Exists() const override;
  /// Creates the file's directory, then reads and decodes the file into `data`. A missing file
  /// is created from `data` (unless another process created it meanwhile: then that file is
  /// read); any other failure follows the policy.
  base::Error Load(DataInterface& data) override;
  /// Writes `data` through WriteFileAtomic, under the lock.
  base::Error Save(const DataInterface& data) override;
  /// Under the lock: reads the file as it is right now into `current`, lets `apply` change it,
  /// and writes it through WriteFileAtomic. A missing file is created from `memory`; a file that
  /// cannot be read or decoded follows the policy (kReport: an error, the file stays as it is;
  /// kRecreate: replaced by `memory`).
  base::Error Update(const DataInterface& memory, DataInterface& current,
                     base::FunctionRef<void()> apply) override;

  /// The file's path.
  const std::string& path() const { return path_; }

 private:
  // What reading the file gave: a decoded record, or a file to write anew (missing, or unusable
  // under kRecreate).
  enum class Read { kDecoded, kReplace };
  base::Result<Read> ReadInto(DataInterface& data) const;
  // Creates the file's directory and takes the lock beside the file.
  base::Result<FileLock> Lock() const;
  // Encodes `data` and replaces the file with it; the caller holds the lock.
  base::Error Write(const DataInterface& data) const;

  std::string path_;
  BadFilePolicy policy_;
};

/// Creates `dir` and its missing parents with owner-only permissions (0700).
base::Error MakeDirs(const std::string& dir);

/// The file-system calls of a save, handed to WriteFileAtomic so that tests can make each one
/// fail; PosixFileOps gives the real calls. Each returns what its system call returns and sets
/// errno on failure.
struct FileOps {
  /// mkstemp: creates and opens a unique file (mode 0600) from a "...XXXXXX" template.
  std::function<int(char* path_template)> create_temp;
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  /// fchmod.
  std::function<int(int fd, mode_t mode)> chmod;
  /// fsync.
  std::function<int(int fd)> sync;
  std::function<int(int fd)> close;
  std::function<int(const char* from, const char* to)> rename;
};

/// The real system calls.
FileOps PosixFileOps();

/// Reads the whole regular file at `path`. Anything else (a directory, a FIFO, a device) is a
/// NotRegularFileError and is never waited on: the file is opened without blocking and checked
/// before a byte is read. A file larger than `max_size` bytes is a FileError (EFBIG).
base::Result<std::string> ReadRegularFile(const std::string& path,
                                          std::size_t max_size = SIZE_MAX);

/// Replaces the file at `path` with `content` so that readers see the old or the new content,
/// never a part: a temporary file in the directory of `path`, flushed to disk, renamed over the
/// target. The file gets mode 0600. On failure the old file is untouched, the temporary file is
/// removed, and the FileError names the failed operation. The temporary file carries the
/// process id in its name; SIGINT or SIGTERM during the save removes it (TempFileGuard), and
/// the temporary files that dead processes left beside the target are removed first
/// (RemoveStaleTempFiles).
///
/// Only regular files are written. A symbolic link is followed (and stays in place) only when it
/// ends at a regular file, or at nothing yet, in the link's own directory; a link elsewhere (into
/// another store's directory, a device, a FIFO, a directory) and a path that is not a regular
/// file are refused with a NotRegularFileError and nothing is written.
base::Error WriteFileAtomic(const std::string& path, std::string_view content,
                            const FileOps& ops = PosixFileOps());

}  // namespace sdk::configuration
