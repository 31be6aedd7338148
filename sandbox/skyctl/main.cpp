// skyctl: a stand-in for the host CLI. It asks the plug-in for its metadata, finds the
// plug-in namespace the command line starts with, and runs the plug-in with the remaining
// words, as the host does.
//
//   skyctl <namespace words> <command> [arguments...]     e.g. skyctl catalog offering list
//
// The plug-in is $ZENDEL_PLUGIN, else the one chosen at build time (sandbox/CMakeLists.txt):
// build/zendel for build/sandbox/skyctl, the installed plug-in for zendel-sandbox-skyctl.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "sandbox/skyctl/route.h"

namespace {

void Usage(std::ostream& out, const std::string& program, const std::string& plugin) {
  out << "Usage: " << program << " <namespace> <command> [arguments...]\n"
      << "The plug-in's namespaces: catalog, catalog offering, catalog filter.\n"
      << "Example: " << program << " catalog list\n"
      << "The plug-in run: " << plugin << " (ZENDEL_PLUGIN names another).\n";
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
  // Messages name the program as it was started: skyctl or zendel-sandbox-skyctl.
  const std::string program =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "skyctl";
  std::vector<std::string> words(argv + std::min(argc, 1), argv + argc);
  const char* from_env = std::getenv("ZENDEL_PLUGIN");
  std::string plugin = from_env != nullptr && *from_env != '\0' ? from_env : ZENDEL_DEFAULT_PLUGIN;
  if (words.empty()) {
    Usage(std::cerr, program, plugin);
    return 1;
  }
  if (words.front() == "--help" || words.front() == "-h") {
    Usage(std::cout, program, plugin);
    return 0;
  }

  if (access(plugin.c_str(), X_OK) != 0) {
    std::cerr << program << ": cannot run the plug-in " << plugin << ": " << std::strerror(errno)
              << " (ZENDEL_PLUGIN names another)\n";
    return 1;
  }
  std::string metadata;
  if (!ReadMetadata(plugin, metadata)) {
    std::cerr << program << ": the plug-in " << plugin << " did not send its metadata\n";
    return 1;
  }
  auto namespaces = sandbox::skyctl::PluginNamespaces(metadata);
  if (!namespaces) {
    std::cerr << program << ": " << namespaces.error().message() << "\n";
    return 1;
  }
  auto route = sandbox::skyctl::MatchNamespace(*namespaces, words);
  if (!route) {
    std::cerr << program << ": '" << words.front() << "' is not a registered command.\n";
    Usage(std::cerr, program, plugin);
    return 1;
  }

  setenv("SKYCTL_PLUGIN_NAMESPACE", route->namespace_name.c_str(), 1);
  setenv("SKYCTL_CLI", "skyctl", 1);
  std::vector<char*> args;
  args.push_back(plugin.data());
  for (auto& arg : route->args) args.push_back(arg.data());
  args.push_back(nullptr);
  execv(plugin.c_str(), args.data());
  std::cerr << program << ": cannot run " << plugin << ": " << std::strerror(errno) << "\n";
  return 1;
}
