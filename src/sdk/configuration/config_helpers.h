#pragma once
// Where the host keeps its configuration: the home directory, the configuration directory and
// the files and plug-in directories inside it, all worked out from the environment given.

#include <string>

#include "base/environment.h"

namespace sdk::configuration {

/// The home directory under which the configuration directory is sought: the home variable
/// (SKYCTL_HOME, else NIMBRA_HOME), else the user's home directory.
std::string HomeDir(const base::Environment& env);
/// The user's home directory: $HOME, else the home of the user's passwd entry ("" if neither).
std::string UserHomeDir(const base::Environment& env);
/// SKYCTL_CONFIG_HOME when set; else <home>/.skyctl when it exists; else <home>/.nimbra.
std::string ConfigDir(const base::Environment& env);
/// The host configuration file, <ConfigDir>/config.json.
std::string ConfigFilePath(const base::Environment& env);
/// The Cloud Foundry configuration directory, <ConfigDir>/.cf.
std::string CFConfigDir(const base::Environment& env);
/// The Cloud Foundry configuration file, <ConfigDir>/.cf/config.json.
std::string CFConfigFilePath(const base::Environment& env);
/// The directory of all plug-ins, <ConfigDir>/plugins.
std::string PluginRepoDir(const base::Environment& env);
/// One plug-in's own directory, <ConfigDir>/plugins/<name>.
std::string PluginDir(const base::Environment& env, const std::string& name);
/// True when the file system reports `path` as present; any error counts as absent.
bool FileExists(const std::string& path);

}  // namespace sdk::configuration
