#pragma once
// Where the host keeps its configuration: the home directory, the configuration directory and
// the files and plug-in directories inside it.

#include <string>

namespace sdk::configuration {

/// The home directory under which the configuration directory is sought: the home variable
/// (SKYCTL_HOME, else NIMBRA_HOME), else the user's home directory.
std::string HomeDir();
/// The user's home directory: $HOME, else the home of the user's passwd entry ("" if neither).
std::string UserHomeDir();
/// SKYCTL_CONFIG_HOME when set; else <home>/.skyctl when it exists; else <home>/.nimbra.
std::string ConfigDir();
/// The host configuration file, <ConfigDir>/config.json.
std::string ConfigFilePath();
/// The Cloud Foundry configuration directory, <ConfigDir>/.cf.
std::string CFConfigDir();
/// The Cloud Foundry configuration file, <ConfigDir>/.cf/config.json.
std::string CFConfigFilePath();
/// The directory of all plug-ins, <ConfigDir>/plugins.
std::string PluginRepoDir();
/// One plug-in's own directory, <ConfigDir>/plugins/<name>.
std::string PluginDir(const std::string& name);
/// True when the file system reports `path` as present; any error counts as absent.
bool FileExists(const std::string& path);

}  // namespace sdk::configuration
