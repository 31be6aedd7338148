// skyctl: a stand-in for the host CLI. It asks the plug-in for its metadata, finds the
// plug-in namespace the command line starts with, and runs the plug-in with the remaining
// words, as the host does.
//
//   skyctl <namespace words> <command> [arguments...]     e.g. skyctl catalog offering list

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "sandbox/skyctl/route.h"

namespace {

void Usage() {
  std::cerr << "Usage: skyctl <namespace> <command> [arguments...]\n"
               "The plug-in's namespaces: catalog, catalog offering, catalog filter.\n"
               "Example: skyctl catalog list\n";
}

// Runs `plugin SendMetadata` and returns what it wrote to standard output.
bool ReadMetadata(const std::string& plugin, std::string& out) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execl(plugin.c_str(), plugin.c_str(), "SendMetadata", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    Usage();
    return 1;
  }
  const char* from_env = std::getenv("ZENDEL_PLUGIN");
  std::string plugin = from_env != nullptr && *from_env != '\0' ? from_env : ZENDEL_DEFAULT_PLUGIN;

  std::string metadata;
  if (!ReadMetadata(plugin, metadata)) {
    std::cerr << "skyctl: the plug-in " << plugin << " did not send its metadata\n";
    return 1;
  }
  auto namespaces = sandbox::skyctl::PluginNamespaces(metadata);
  if (!namespaces) {
    std::cerr << "skyctl: " << namespaces.error().message() << "\n";
    return 1;
  }
  auto route = sandbox::skyctl::MatchNamespace(*namespaces, words);
  if (!route) {
    std::cerr << "skyctl: '" << words.front() << "' is not a registered command.\n";
    Usage();
    return 1;
  }

  setenv("SKYCTL_PLUGIN_NAMESPACE", route->namespace_name.c_str(), 1);
  setenv("SKYCTL_CLI", "skyctl", 1);
  std::vector<char*> args;
  args.push_back(plugin.data());
  for (auto& arg : route->args) args.push_back(arg.data());
  args.push_back(nullptr);
  execv(plugin.c_str(), args.data());
  std::cerr << "skyctl: cannot run " << plugin << ": " << std::strerror(errno) << "\n";
  return 1;
}
