#include "sdk/configuration/temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "sdk/configuration/persistor.h"
#include "support/test_util.h"

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

std::set<std::string> EntryNames(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
  return out;
}

// A process id that no running process has: a child that has ended and been waited for.
pid_t EndedProcessId() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Sets the modification time of `path` (not of a link's target) ten minutes back.
void MakeOld(const std::string& path) {
  struct timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(RemoveStaleTempFilesTest, RemovesTheFilesOfEndedWritersAndOldOnesOnly) {
  testutil::TempDir dir;
  testutil::TempDir elsewhere;
  const std::string ended = std::to_string(EndedProcessId());
  const std::string running = std::to_string(getppid());
  const std::string self = std::to_string(getpid());
  const std::string ours = ".config.json.tmp-";
  struct Entry {
    std::string name;
    bool old;
    bool removed;
  } entries[] = {
      {ours + ended + "-a1B2c3", false, true},     // its writer has ended
      {ours + running + "-a1B2c3", false, false},  // its writer still runs
      {ours + self + "-a1B2c3", false, false},     // a save of this very process
      {ours + running + "-d4E5f6", true, true},    // older than a few minutes
      {ours + "a1B2c3", false, false},             // the older form names no writer
      {ours + "d4E5f6", true, true},
      // Look-alikes stay, old and of an ended writer as they are.
      {ours + ended + "-a1B2c", true, false},
      {ours + ended + "-a1B2c3.bak", true, false},
      {ours + ended + "-a1B2_3", true, false},
      {ours + "0" + ended + "-a1B2c3", true, false},
      {ours + "99999999999999999999-a1B2c3", true, false},
      {ours + "a1B2c", true, false},
      {"config.json.tmp-" + ended + "-a1B2c3", true, false},
      {".other.json.tmp-" + ended + "-a1B2c3", true, false},
      {"config.json", true, false},
  };
  std::set<std::string> kept;
  for (const auto& e : entries) {
    testutil::WriteFile(dir.Join(e.name), "x");
    if (e.old) MakeOld(dir.Join(e.name));
    if (!e.removed) kept.insert(e.name);
  }
  // A directory and a link with the names of stale files stay too, and so does the link's
  // target.
  const std::string subdir = ours + ended + "-d1r2c3";
  fs::create_directory(dir.Join(subdir));
  MakeOld(dir.Join(subdir));
  const std::string link = ours + ended + "-l1n2k3";
  testutil::WriteFile(elsewhere.Join("target"), "kept");
  fs::create_symlink(elsewhere.Join("target"), dir.Join(link));
  MakeOld(dir.Join(link));
  kept.insert({subdir, link});

  RemoveStaleTempFiles(dir.path().string(), "config.json");
  EXPECT_EQ(EntryNames(dir.path()), kept);
  EXPECT_EQ(testutil::ReadFile(elsewhere.Join("target")), "kept");
}

// What the program had done with a signal before its save began.
enum class Before { kDefault, kIgnored, kOwnHandler };

extern "C" void ExitWithSeven(int) { _exit(7); }

// A child process that saves `path` and blocks halfway through writing its temporary file.
class BlockedSave {
 public:
  BlockedSave(const std::string& path, int sig, Before before) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      struct sigaction action {};
      sigemptyset(&action.sa_mask);
      action.sa_handler = before == Before::kIgnored      ? SIG_IGN
                          : before == Before::kOwnHandler ? ExitWithSeven
                                                          : SIG_DFL;
      sigaction(sig, &action, nullptr);
      FileOps ops = PosixFileOps();
      ops.write = [ready_fd = ready[1]](int fd, const void* data, std::size_t size) -> ssize_t {
        ssize_t n = ::write(fd, data, size / 2);
        const char blocked = 'b';
        if (::write(ready_fd, &blocked, 1) != 1) _exit(3);
        for (;;) pause();
        return n;
      };
      (void)WriteFileAtomic(path, std::string(4096, 'n'), ops);
      _exit(0);
    }
    close(ready[1]);
    char blocked = 0;
    if (pid_ > 0 && read(ready[0], &blocked, 1) == 1) blocked_ = true;
    close(ready[0]);
  }
  ~BlockedSave() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  /// True once the child is inside its save.
  bool blocked() const { return blocked_; }
  /// The child's wait status once it ended within `limit`; nullopt while it still runs.
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        return status;
      }
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  pid_t pid_ = -1;
  bool blocked_ = false;
  bool waited_ = false;
};

TEST(TempFileGuardTest, SignalDuringASaveRemovesTheTemporaryFileAndEndsAsTheSignalWould) {
  struct Case {
    const char* label;
    int sig;
    Before before;
    int want_signal;  // 0: a normal exit with want_exit
    int want_exit;
  } cases[] = {
      {"SIGTERM", SIGTERM, Before::kDefault, SIGTERM, 0},
      {"SIGINT", SIGINT, Before::kDefault, SIGINT, 0},
      {"SIGTERM with the program's own handler", SIGTERM, Before::kOwnHandler, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    testutil::TempDir dir;
    const std::string path = dir.Join("config.json");
    testutil::WriteFile(path, "old");
    BlockedSave save(path, c.sig, c.before);
    ASSERT_TRUE(save.blocked());
    const std::string temp_prefix = ".config.json.tmp-" + std::to_string(save.pid()) + "-";
    const auto during = EntryNames(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during.begin()->rfind(temp_prefix, 0), 0u) << *during.begin();

    kill(save.pid(), c.sig);
    std::optional<int> status = save.WaitFor(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value());
    if (c.want_signal != 0) {
      ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
      EXPECT_EQ(WTERMSIG(*status), c.want_signal);
    } else {
      ASSERT_TRUE(WIFEXITED(*status)) << *status;
      EXPECT_EQ(WEXITSTATUS(*status), c.want_exit);
    }
    EXPECT_EQ(EntryNames(dir.path()), std::set<std::string>{"config.json"});
    EXPECT_EQ(testutil::ReadFile(path), "old");
  }
}

TEST(TempFileGuardTest, IgnoredSignalStaysIgnoredAndAKilledSavesFileGoesWithTheNextSave) {
  testutil::TempDir dir;
  const std::string path = dir.Join("config.json");
  testutil::WriteFile(path, "old");
  {
    BlockedSave save(path, SIGINT, Before::kIgnored);
    ASSERT_TRUE(save.blocked());
    kill(save.pid(), SIGINT);
    EXPECT_FALSE(save.WaitFor(std::chrono::milliseconds(300)).has_value()) << "SIGINT ended it";
    kill(save.pid(), SIGKILL);  // no handler runs: the temporary file stays behind
    ASSERT_TRUE(save.WaitFor(std::chrono::seconds(10)).has_value());
  }
  EXPECT_EQ(EntryNames(dir.path()).size(), 2u);
  EXPECT_EQ(testutil::ReadFile(path), "old");

  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
  EXPECT_EQ(EntryNames(dir.path()), std::set<std::string>{"config.json"});
  EXPECT_EQ(testutil::ReadFile(path), "new");
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "a save leaves no handler behind";
}

}  // namespace
}  // namespace sdk::configuration
