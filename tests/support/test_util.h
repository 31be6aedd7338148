#pragma once
// Helpers shared by the tests: temporary directories, scoped environment variables, files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testutil {

/// A fresh directory under the system's temporary directory, removed with its content at the
/// end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// `path()/relative` as text.
  std::string Join(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

/// Sets (or, with nullopt, unsets) an environment variable for the scope, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

/// Whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
/// Writes a file, creating parent directories.
void WriteFile(const std::string& path, const std::string& content);

/// The start of a gzip stream whose first deflate block stores `stored` and is not the last one,
/// so a decoder expects more blocks: what follows it decides how the stream breaks.
std::string GzipStoredPrefix(std::string_view stored);

}  // namespace testutil
