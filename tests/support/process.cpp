/*
 * Starts a child with posix_spawn, its standard streams tied to three pipes, and runs one poll
 * loop that feeds its input, collects both outputs, sends the requested signal and enforces the
 * timeout. Serving all the pipes from one loop is what prevents a deadlock when the child fills
 * one while the parent waits on another. The loop ends when both outputs reach end of file or the
 * deadline passes; then the child is reaped and its wait status translated into the result.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testutil {
namespace {

// Going through a map lets an option replace or remove an inherited variable, so the child sees
// one entry per name. A value may itself contain "=", since the split is at the first one.
std::vector<std::string> BuildEnvironment(const ProcessOptions& options) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

}  // namespace

ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  // Close-on-exec keeps the pipes' original descriptors out of the child; the dup2 copies on 0, 1
  // and 2 do not carry the flag. Otherwise the child would hold the write end of its own input and
  // never see it end.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  // File actions run in the order they were added, so these closes come after the dup2 calls and
  // win over them.
  for (int fd : options.closed_fds) posix_spawn_file_actions_addclose(&actions, fd);
  if (!options.working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, options.working_dir.c_str());
  }

  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into `argv_strings`, which must not grow or go away before the spawn. The
  // same holds for the environment below.
  for (auto& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = BuildEnvironment(options);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // A signal the test sends must not be ignored just because the test runner ignores it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.signal != 0) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, options.signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }

  pid_t pid;
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent has to drop its copies of the child's ends: while a write end stays open here,
  // reading the outputs would never report end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // posix_spawn returns the error number itself, so the message uses `rc` and not errno.
  if (rc != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
    throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
  }

  ProcessResult result;
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  if (options.stdin_text.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    // A blocking write of a large input could stall here while the child is itself stalled on a
    // full output pipe.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  // A child may exit or close its input before reading it all; the write then fails with EPIPE
  // instead of killing the test. The setting covers the whole calling process and stays in force
  // after the return.
  signal(SIGPIPE, SIG_IGN);
  const auto started = std::chrono::steady_clock::now();
  auto deadline = started + options.timeout;
  bool signal_due = options.signal != 0;
  int open_outputs = 2;
  bool killed = false;
  while (open_outputs > 0) {
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    const auto now = std::chrono::steady_clock::now();
    int timeout_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    // The remaining time is worked out anew in each round, so output that keeps coming does not
    // extend the deadline.
    if (timeout_ms <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (signal_due) {
      const auto signal_at = started + options.signal_after;
      if (now >= signal_at) {
        kill(pid, options.signal);
        signal_due = false;
      } else {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(signal_at - now);
        // The cast cuts off fractions, so one millisecond is added: with 2.7 ms to go, poll waits
        // up to 3 ms and wakes when the signal is due, rather than spinning through the last part.
        timeout_ms = std::min(timeout_ms, static_cast<int>(wait.count()) + 1);
      }
    }
    // The input is last in the array, so a count of 2 leaves it out once it is closed. An output
    // already closed has descriptor -1, which poll ignores.
    int n = poll(fds, in_fd >= 0 ? 3 : 2, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with data still in the pipe, so it also leads to a read; the end is
      // taken from a read of 0 bytes.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        (i == 0 ? out_pipe[0] : err_pipe[0]) = -1;
        --open_outputs;
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put =
          write(in_fd, options.stdin_text.data() + written, options.stdin_text.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // A failed write just ends the feeding; the run goes on and the child's outcome is still
      // reported.
      if (put < 0 || written == options.stdin_text.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  if (out_pipe[0] >= 0) close(out_pipe[0]);
  if (err_pipe[0] >= 0) close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A timeout gives status -1 and leaves `signal` at 0, which tells it apart from a child ended by
  // another signal: SIGTERM, number 15, gives status 143.
  if (killed) {
    result.status = -1;
  } else if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.status = 128 + result.signal;
  }
  return result;
}

}  // namespace testutil
