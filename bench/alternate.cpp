// Runs commands in turn, round after round, and prints each one's median wall time next to the
// last one's: on a shared machine the host's phases move single runs by a third within the hour,
// and commands run side by side share the phases, so their ratios hold where separate runs'
// do not.
//
//   zendel-alternate [-N] ROUNDS NAME COMMAND [NAME COMMAND ...]
//
// Every COMMAND runs through /bin/sh -c with its output discarded; with -N (for start-up times,
// which a shell would double) it is split at spaces and run directly, its leading NAME=VALUE
// words setting the environment. One round of warm-up is not counted; a command that fails
// stops the run (exit status 1). The table is Markdown.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

struct Command {
  std::string name;
  std::string line;
  std::vector<double> millis;
};

// The words of a command line split at spaces.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// In a child: runs `line` directly, its leading NAME=VALUE words set in the environment.
[[noreturn]] void ExecDirectly(const std::string& line) {
  std::vector<std::string> words = Words(line);
  std::size_t first = 0;
  for (; first < words.size(); ++first) {
    const std::size_t eq = words[first].find('=');
    if (eq == std::string::npos || eq == 0) break;
    setenv(words[first].substr(0, eq).c_str(), words[first].c_str() + eq + 1, 1);
  }
  std::vector<char*> argv;
  for (std::size_t i = first; i < words.size(); ++i) argv.push_back(words[i].data());
  argv.push_back(nullptr);
  if (argv[0] != nullptr) execvp(argv[0], argv.data());
  _exit(127);
}

// Wall time of one run in milliseconds, or a negative value when the command failed.
double RunOnce(const std::string& line, bool direct, int devnull) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(devnull, STDOUT_FILENO);
    if (direct) ExecDirectly(line);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argv[0];
  const bool direct = argc > 1 && std::string(argv[1]) == "-N";
  if (direct) {
    --argc;
    ++argv;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
  if (rounds < 1 || argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s [-N] ROUNDS NAME COMMAND [NAME COMMAND ...]\n", program);
    return 2;
  }
  std::vector<Command> commands;
  for (int i = 2; i + 1 < argc; i += 2) commands.push_back({argv[i], argv[i + 1], {}});
  const int devnull = open("/dev/null", O_WRONLY);
  if (devnull < 0) {
    std::perror("/dev/null");
    return 1;
  }
  for (int round = 0; round <= rounds; ++round) {
    for (Command& c : commands) {
      const double ms = RunOnce(c.line, direct, devnull);
      if (ms < 0) {
        std::fprintf(stderr, "%s: '%s' failed\n", program, c.name.c_str());
        return 1;
      }
      if (round > 0) c.millis.push_back(ms);
    }
  }
  const double last = Median(commands.back().millis);
  std::printf("| Command (%d rounds, alternating) | Median [ms] | Ratio to `%s` |\n", rounds,
              commands.back().name.c_str());
  std::printf("|:---|---:|---:|\n");
  for (const Command& c : commands) {
    const double median = Median(c.millis);
    std::printf("| `%s` | %.1f | %.2f |\n", c.name.c_str(), median, median / last);
  }
  return 0;
}
