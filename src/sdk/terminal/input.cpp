#include "sdk/terminal/input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "base/strings.h"

namespace sdk::terminal {
namespace {

// The terminal state to put back when a signal ends the process during a password read. Set
// before the handlers are installed and read only by them.
struct termios saved_state;
volatile sig_atomic_t saved_fd = -1;

extern "C" void RestoreTerminalAndExit(int /*signal*/) {
  if (saved_fd >= 0) tcsetattr(saved_fd, TCSANOW, &saved_state);
  _exit(2);
}

base::Error ReadError(const std::istream& in) {
  return base::Error::New(in.eof() ? "EOF" : "read error");
}

// Installs the restoring handlers for the life of one password read and undoes everything,
// echo included, when it ends.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_state) != 0) return;
    saved_fd = fd_;
    struct sigaction action {};
    action.sa_handler = RestoreTerminalAndExit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_int_);
    sigaction(SIGTERM, &action, &previous_term_);
    active_ = true;

    struct termios silent = saved_state;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ICANON | ISIG;
    silent.c_iflag |= ICRNL;
    tcsetattr(fd_, TCSANOW, &silent);
  }
  ~EchoOff() {
    if (!active_) return;
    tcsetattr(fd_, TCSANOW, &saved_state);
    sigaction(SIGINT, &previous_int_, nullptr);
    sigaction(SIGTERM, &previous_term_, nullptr);
    saved_fd = -1;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  bool active_ = false;
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
};

}  // namespace

bool StdinIsConsole() { return isatty(STDIN_FILENO) != 0; }

base::Result<std::string> ReadLine(std::istream& in) {
  std::string line;
  char c = 0;
  while (true) {
    if (!in.get(c)) return base::Fail(ReadError(in));
    if (c == '\n') break;
    line += c;
  }
  return std::string(base::TrimSpace(line));
}

base::Result<std::string> ReadPassword(std::istream& in, int fd) {
  EchoOff echo_off(fd);
  std::string password;
  char c = 0;
  while (in.get(c) && c != '\n') password += c;
  if (!in && password.empty()) return base::Fail(ReadError(in));
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

}  // namespace sdk::terminal
