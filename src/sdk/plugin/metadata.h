#pragma once
// What a plug-in tells the host about itself: name, versions, namespaces and commands. Written
// to the host as JSON with the field names as keys, in declaration order.

#include <string>

#include "json/codec.h"
#include "sdk/version_type.h"

namespace sdk::plugin {

/// A command option as the host lists it.
struct Flag {
  std::string Name;  // the names text, e.g. "catalog, c"
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("Name", &Flag::Name), json::M("Description", &Flag::Description),
                           json::M("HasValue", &Flag::HasValue), json::M("Hidden", &Flag::Hidden));
  }
};

/// A namespace the plug-in adds ("catalog offering").
struct Namespace {
  std::string ParentName;
  std::string Name;
  json::List<std::string> Aliases;
  std::string Description;
  std::string Stage;
  static constexpr auto JsonFields() {
    return std::make_tuple(
        json::M("ParentName", &Namespace::ParentName), json::M("Name", &Namespace::Name),
        json::M("Aliases", &Namespace::Aliases), json::M("Description", &Namespace::Description),
        json::M("Stage", &Namespace::Stage));
  }
};

/// A command the plug-in adds.
struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  json::List<std::string> Aliases;
  std::string Description;
  std::string Usage;
  json::List<Flag> Flags;
  bool Hidden = false;
  std::string Stage;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("Namespace", &Command::Namespace),
                           json::M("Name", &Command::Name), json::M("Alias", &Command::Alias),
                           json::M("Aliases", &Command::Aliases),
                           json::M("Description", &Command::Description),
                           json::M("Usage", &Command::Usage), json::M("Flags", &Command::Flags),
                           json::M("Hidden", &Command::Hidden), json::M("Stage", &Command::Stage));
  }
};

/// The whole answer to the host's metadata request.
struct PluginMetadata {
  std::string Name;
  json::List<std::string> Aliases;
  VersionType Version;
  VersionType MinCliVersion;
  json::List<Namespace> Namespaces;
  json::List<Command> Commands;
  VersionType SDKVersion;
  bool DelegateBashCompletion = false;
  static constexpr auto JsonFields() {
    return std::make_tuple(
        json::M("Name", &PluginMetadata::Name), json::M("Aliases", &PluginMetadata::Aliases),
        json::M("Version", &PluginMetadata::Version),
        json::M("MinCliVersion", &PluginMetadata::MinCliVersion),
        json::M("Namespaces", &PluginMetadata::Namespaces),
        json::M("Commands", &PluginMetadata::Commands),
        json::M("SDKVersion", &PluginMetadata::SDKVersion),
        json::M("DelegateBashCompletion", &PluginMetadata::DelegateBashCompletion));
  }
};

/// The name followed by the aliases (for a command without aliases but with the older single
/// alias: the name and that alias).
std::vector<std::string> NameAndAliases(const PluginMetadata& m);
std::vector<std::string> NameAndAliases(const Namespace& n);
std::vector<std::string> NameAndAliases(const Command& c);

/// The one-line human-readable form: every field as "Name:value", records in braces, lists in
/// square brackets with blank-separated elements, versions as "Major.Minor.Build".
std::string DescribeMetadata(const PluginMetadata& m);

/// The compact JSON the host reads (no indentation, <, >, & escaped, absent lists as null).
std::string EncodeMetadata(const PluginMetadata& m);

}  // namespace sdk::plugin
