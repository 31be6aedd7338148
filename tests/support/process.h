#pragma once
// Runs an executable the way the host runs the plug-in: given arguments, environment and
// standard input, capturing standard output, standard error and the exit status.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

/// What a finished process left behind.
struct ProcessResult {
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  int signal = 0;   // the signal that ended the process; 0 when it exited
  std::string out;
  std::string err;
};

/// Options of one run.
struct ProcessOptions {
  /// Variables set (a value) or removed (nullopt) on top of the test's own environment.
  std::map<std::string, std::optional<std::string>> env;
  std::string stdin_text;
  std::string working_dir;
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  /// Standard streams (0, 1, 2) the process starts with closed.
  std::vector<int> closed_fds;
  /// A signal sent to the process once `signal_after` has passed since its start, as a user
  /// pressing Ctrl-C would (0: none). The process starts with that signal's default action.
  int signal = 0;
  std::chrono::milliseconds signal_after{0};
};

/// Runs `path` with `args` (without the program name) and waits for it; a process that outlives
/// the timeout is killed.
ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

}  // namespace testutil
