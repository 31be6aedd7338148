/*
 * Derives each configuration path afresh from the environment given, caching nothing and creating
 * nothing on disk. File and plug-in paths build on ConfigDir, which turns to HomeDir and then
 * UserHomeDir when no override is set. The disk decides between the current and older directory
 * names, so a result can change once the current directory appears.
 */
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

std::string HomeDir(const base::Environment& env) {
  std::string home = EnvHome().Get(env);
  if (!home.empty()) return home;
  return UserHomeDir(env);
}

std::string UserHomeDir(const base::Environment& env) {
  std::string home = env.Get("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when there is no fixed limit; the buffer then gets 16384 bytes.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // A user without an entry gives 0 with `found` null, so both are checked.
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    // pw_dir points into `buf`, so the text is copied out before `buf` is freed.
    return found->pw_dir;
  }
  return "";
}

std::string ConfigDir(const base::Environment& env) {
  std::string dir = EnvConfigHome().Get(env);
  if (!dir.empty()) return dir;
  std::string home = HomeDir(env);
  std::string current = Join(home, kConfigDirName);
  if (FileExists(current)) return current;
  // With neither directory present the older name wins: home /home/u gives /home/u/.nimbra.
  return Join(home, kOldConfigDirName);
}

std::string ConfigFilePath(const base::Environment& env) {
  return Join(ConfigDir(env), "config.json");
}

std::string CFConfigDir(const base::Environment& env) { return Join(ConfigDir(env), ".cf"); }

std::string CFConfigFilePath(const base::Environment& env) {
  return Join(CFConfigDir(env), "config.json");
}

std::string PluginRepoDir(const base::Environment& env) { return Join(ConfigDir(env), "plugins"); }

std::string PluginDir(const base::Environment& env, const std::string& name) {
  return Join(PluginRepoDir(env), name);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports failures without throwing; a dangling symbolic link counts as
  // absent.
  return fs::exists(fs::path(path), ec) && !ec;
}

}  // namespace sdk::configuration
