#include "sdk/configuration/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>

namespace sdk::configuration {
namespace {

// The names the signal handlers remove. Process-wide by nature: a signal handler can reach
// nothing else. A slot is claimed by one guard (kBusy) while it writes the name, and the
// handlers read only slots marked kArmed.
constexpr int kGuardSlots = 8;
enum SlotState : int { kFree, kBusy, kArmed };
struct GuardSlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
GuardSlot guard_slots[kGuardSlots];

constexpr int kGuardedSignals[] = {SIGINT, SIGTERM};

// The actions the handlers replaced, put back when the last guard lets go or a signal arrives.
// Written under guard_mu before the handlers are installed; read by them.
std::mutex guard_mu;
int guards_armed = 0;  // under guard_mu
struct sigaction replaced_actions[2];
bool handlers_installed[2] = {false, false};

int SignalIndex(int sig) { return sig == SIGINT ? 0 : 1; }

// Only async-signal-safe calls: unlink, sigaction, raise. errno is kept for the code it
// interrupted.
extern "C" void RemoveTempFilesAndResignal(int sig) {
  const int saved_errno = errno;
  for (auto& slot : guard_slots) {
    if (slot.state.load(std::memory_order_acquire) == kArmed) unlink(slot.path);
  }
  sigaction(sig, &replaced_actions[SignalIndex(sig)], nullptr);
  raise(sig);  // blocked until this handler returns, then handled as before
  errno = saved_errno;
}

void InstallHandlers() {
  struct sigaction ours {};
  ours.sa_handler = RemoveTempFilesAndResignal;
  sigemptyset(&ours.sa_mask);
  for (int sig : kGuardedSignals) sigaddset(&ours.sa_mask, sig);
  for (int sig : kGuardedSignals) {
    const int i = SignalIndex(sig);
    handlers_installed[i] = false;
    if (sigaction(sig, nullptr, &replaced_actions[i]) != 0) continue;
    if (replaced_actions[i].sa_handler == SIG_IGN) continue;  // the signal cannot end us
    handlers_installed[i] = sigaction(sig, &ours, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (int sig : kGuardedSignals) {
    const int i = SignalIndex(sig);
    if (handlers_installed[i]) sigaction(sig, &replaced_actions[i], nullptr);
    handlers_installed[i] = false;
  }
}

// Holds SIGINT and SIGTERM back in the calling thread for the scope.
class GuardedSignalsBlocked {
 public:
  GuardedSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kGuardedSignals) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~GuardedSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  GuardedSignalsBlocked(const GuardedSignalsBlocked&) = delete;
  GuardedSignalsBlocked& operator=(const GuardedSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// The random part mkstemp puts in place of XXXXXX: six letters or digits.
bool IsTempRandomPart(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// The process that the part of a temporary file's name after ".<name>.tmp-" names: 0 for the
// older form "XXXXXX", which names none; nullopt when it is not a name this kit makes.
std::optional<pid_t> TempFileWriter(std::string_view suffix) {
  if (IsTempRandomPart(suffix)) return 0;
  const std::size_t dash = suffix.find('-');
  if (dash == std::string_view::npos || dash == 0 || suffix[0] == '0') return std::nullopt;
  if (!IsTempRandomPart(suffix.substr(dash + 1))) return std::nullopt;
  pid_t pid = 0;
  auto [end, ec] = std::from_chars(suffix.data(), suffix.data() + dash, pid);
  if (ec != std::errc() || end != suffix.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

std::string TempFileTemplate(const std::string& dir, const std::string& name) {
  return dir + "/." + name + ".tmp-" + std::to_string(getpid()) + "-XXXXXX";
}

void RemoveStaleTempFiles(const std::string& dir, const std::string& name,
                          std::chrono::seconds max_age) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  const std::string prefix = "." + name + ".tmp-";
  const int dir_fd = dirfd(listing);
  const time_t now = time(nullptr);
  const pid_t self = getpid();
  while (const dirent* entry = readdir(listing)) {
    const std::string_view entry_name = entry->d_name;
    if (!entry_name.starts_with(prefix)) continue;
    const std::optional<pid_t> writer = TempFileWriter(entry_name.substr(prefix.size()));
    if (!writer) continue;
    struct stat st;
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    const bool old = now - st.st_mtime > max_age.count();
    const bool writer_gone =
        *writer > 0 && *writer != self && kill(*writer, 0) != 0 && errno == ESRCH;
    if (old || writer_gone) unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(listing);
}

int TempFileGuard::Create(std::string& path,
                          const std::function<int(char* path_template)>& create) {
  GuardedSignalsBlocked blocked;
  const int fd = create(path.data());
  if (fd < 0 || path.size() >= PATH_MAX) return fd;
  const int saved_errno = errno;
  for (int i = 0; i < kGuardSlots; ++i) {
    int expected = kFree;
    if (!guard_slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    std::memcpy(guard_slots[i].path, path.c_str(), path.size() + 1);
    guard_slots[i].state.store(kArmed, std::memory_order_release);
    slot_ = i;
    std::lock_guard lock(guard_mu);
    if (guards_armed++ == 0) InstallHandlers();
    break;
  }
  errno = saved_errno;
  return fd;
}

void TempFileGuard::Release() {
  if (slot_ < 0) return;
  {
    std::lock_guard lock(guard_mu);
    if (--guards_armed == 0) RestoreHandlers();
  }
  guard_slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

}  // namespace sdk::configuration
