#pragma once
// Keeping a configuration record in a file: the record encodes and decodes itself, the persistor
// reads, creates and replaces the file. Every save replaces the file atomically, owner-only.

#include <string>
#include <string_view>

#include "base/error.h"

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
};

/// A failed file-system call: the operation, the path and the system's error number.
class FileError : public base::ErrorDetail {
 public:
  FileError(std::string op, std::string path, int code)
      : op_(std::move(op)), path_(std::move(path)), code_(code) {}
  /// "<op> <path>: <system message>".
  std::string Message() const override;
  /// The system's error number (errno).
  int code() const { return code_; }

 private:
  std::string op_;
  std::string path_;
  int code_;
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

/// A Persistor over one file on disk. The file is created 0600, its directories 0700.
class DiskPersistor : public Persistor {
 public:
  /// A persistor for the file at `path`.
  explicit DiskPersistor(std::string path, BadFilePolicy policy = BadFilePolicy::kReport)
      : path_(std::move(path)), policy_(policy) {}

  bool Exists() const override;
  /// Creates the file's directory, then reads and decodes the file into `data`. A missing file
  /// is created from `data`; any other failure follows the policy.
  base::Error Load(DataInterface& data) override;
  /// Writes `data` to a temporary file beside the target and renames it over the target.
  base::Error Save(const DataInterface& data) override;

  /// The file's path.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  BadFilePolicy policy_;
};

/// Creates `dir` and its missing parents with owner-only permissions (0700).
base::Error MakeDirs(const std::string& dir);

/// Replaces the file at `path` with `content` so that readers see the old or the new content,
/// never a part: a temporary file in the same directory, flushed to disk, renamed over the
/// target. The file gets mode 0600. A symbolic link is followed, so the link stays in place.
base::Error WriteFileAtomic(const std::string& path, std::string_view content);

}  // namespace sdk::configuration
