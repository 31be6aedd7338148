#pragma once
// The temporary files of atomic saves. Each is named after the process that writes it; a signal
// handler removes it when SIGINT or SIGTERM ends that process during the save, and later saves
// sweep away the ones that a process could not remove (SIGKILL, a crash, a power cut).

#include <chrono>
#include <functional>
#include <string>

namespace sdk::configuration {

/// Temporary files older than this are removed by any later save, whoever wrote them.
inline constexpr std::chrono::seconds kStaleTempAge = std::chrono::minutes(5);

/// The mkstemp template of a temporary file for saving the file `name` in `dir`:
/// "<dir>/.<name>.tmp-<pid>-XXXXXX".
std::string TempFileTemplate(const std::string& dir, const std::string& name);

/// Removes from `dir` the temporary files that saves of the file `name` left behind: those whose
/// writing process no longer runs, and any older than `max_age` (also those of the older form,
/// which name no process). Entries that merely resemble one (other names, links, directories)
/// and the files of running processes stay. Failures are ignored: this is housekeeping.
void RemoveStaleTempFiles(const std::string& dir, const std::string& name,
                          std::chrono::seconds max_age = kStaleTempAge);

/// Keeps a save's temporary file from outliving the process when SIGINT or SIGTERM ends it.
/// While a guard holds a file, handlers of those two signals unlink it and then let the signal
/// take its course: the action that was in place before is put back and the signal raised
/// again, so the process ends as that signal makes it end. A signal that was ignored stays
/// ignored, and the handlers are removed again when the last guard lets go.
class TempFileGuard {
 public:
  TempFileGuard() = default;
  /// Lets go of the file (Release).
  ~TempFileGuard() { Release(); }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  /// Creates the temporary file through `create` (mkstemp's contract: fills in the XXXXXX of
  /// `path` and returns an open descriptor, or -1 with errno set) and guards it. SIGINT and
  /// SIGTERM wait in this thread until the guard knows the name.
  int Create(std::string& path, const std::function<int(char* path_template)>& create);
  /// The file is gone or has become the saved file: the handlers leave its name alone.
  void Release();

 private:
  int slot_ = -1;
};

}  // namespace sdk::configuration
