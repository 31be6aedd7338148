#include "sdk/configuration/config_helpers.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sdk/env.h"

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

// The host's configuration directory names, current and older.
constexpr const char* kConfigDirName = ".skyctl";
constexpr const char* kOldConfigDirName = ".nimbra";

std::string Join(const std::string& dir, const std::string& name) {
  return (fs::path(dir) / name).string();
}

}  // namespace

std::string HomeDir() {
  std::string home = EnvHome().Get();
  if (!home.empty()) return home;
  return UserHomeDir();
}

std::string UserHomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

std::string ConfigDir() {
  std::string dir = EnvConfigHome().Get();
  if (!dir.empty()) return dir;
  std::string home = HomeDir();
  std::string current = Join(home, kConfigDirName);
  if (FileExists(current)) return current;
  return Join(home, kOldConfigDirName);
}

std::string ConfigFilePath() { return Join(ConfigDir(), "config.json"); }

std::string CFConfigDir() { return Join(ConfigDir(), ".cf"); }

std::string CFConfigFilePath() { return Join(CFConfigDir(), "config.json"); }

std::string PluginRepoDir() { return Join(ConfigDir(), "plugins"); }

std::string PluginDir(const std::string& name) { return Join(PluginRepoDir(), name); }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec) && !ec;
}

}  // namespace sdk::configuration
