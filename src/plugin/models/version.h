#pragma once
// A version of an offering and the records it holds: lifecycle state, validation job,
// configuration keys, scripts, entitlement and licences.

#include <optional>
#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/common.h"

namespace plugin::models {

/// Lifecycle state of a version or deployment. Published states contain "-published",
/// deprecated ones "deprecated"; other values pass through as text.
struct State {
  std::string Current;                              ///< current lifecycle state
  std::optional<base::Timestamp> CurrentEntered;    ///< when the current state was entered
  std::string Pending;                              ///< state being moved to
  std::optional<base::Timestamp> PendingRequested;  ///< when the move was requested

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = State;
    return std::make_tuple(json::M("current", &R::Current, json::kOmitEmpty),
                           json::M("current_entered", &R::CurrentEntered, json::kOmitEmpty),
                           json::M("pending", &R::Pending, json::kOmitEmpty),
                           json::M("pending_requested", &R::PendingRequested, json::kOmitEmpty));
  }
};

/// State of a validation job, as the service names it.
using JobState = std::string;
/// Last operation of a validation job, as the service names it.
using JobOp = std::string;

/// The last validation job of a version.
struct JobInformation {
  std::optional<base::Timestamp> Completed;  ///< when the validation completed
  std::optional<base::Timestamp> Requested;  ///< when it was requested
  JobState State;                            ///< job state
  JobOp LastOperation;                       ///< last operation of the job
  json::Object Target;                       ///< where the validation installed

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = JobInformation;
    return std::make_tuple(json::M("validated", &R::Completed, json::kOmitEmpty),
                           json::M("requested", &R::Requested, json::kOmitEmpty),
                           json::M("state", &R::State, json::kOmitEmpty),
                           json::M("last_operation", &R::LastOperation, json::kOmitEmpty),
                           json::M("target", &R::Target, json::kOmitEmpty));
  }
};

/// One configuration key of a version.
struct Configuration {
  std::string Key;                ///< key name
  std::string Type;               ///< value type
  json::Any DefaultValue;         ///< default value, kept as read
  std::string ValueConstraint;    ///< constraint on the value
  std::string Description;        ///< description
  bool Required = false;          ///< a value must be given
  json::List<json::Any> Options;  ///< allowed values, kept as read
  bool Hidden = false;            ///< hidden from users

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Configuration;
    return std::make_tuple(
        json::M("key", &R::Key, json::kOmitEmpty), json::M("type", &R::Type, json::kOmitEmpty),
        json::M("default_value", &R::DefaultValue),
        json::M("value_constraint", &R::ValueConstraint, json::kOmitEmpty),
        json::M("description", &R::Description, json::kOmitEmpty),
        json::M("required", &R::Required), json::M("options", &R::Options, json::kOmitEmpty),
        json::M("hidden", &R::Hidden));
  }
};

/// A resource that a version needs to install.
struct Resource {
  std::string Type;  ///< resource type
  json::Any Value;   ///< amount or description, kept as read

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("type", &Resource::Type, json::kOmitEmpty),
                           json::M("value", &Resource::Value, json::kOmitEmpty));
  }
};

/// An install or preinstall script.
struct Script {
  std::string Instructions;              ///< instructions for the user
  std::optional<I18n> InstructionsI18n;  ///< translated instructions
  std::string Script;                    ///< the script
  std::string ScriptPermission;          ///< permission needed to run it
  std::string DeleteScript;              ///< script that undoes it
  std::string DeleteScriptPermission;    ///< permission needed for the delete script
  std::string Scope;                     ///< where it runs

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = models::Script;
    return std::make_tuple(
        json::M("instructions", &R::Instructions, json::kOmitEmpty),
        json::M("instructions_i_18_n", &R::InstructionsI18n, json::kOmitEmpty),
        json::M("script", &R::Script, json::kOmitEmpty),
        json::M("script_permission", &R::ScriptPermission, json::kOmitEmpty),
        json::M("delete_script", &R::DeleteScript, json::kOmitEmpty),
        json::M("delete_script_permission", &R::DeleteScriptPermission, json::kOmitEmpty),
        json::M("scope", &R::Scope, json::kOmitEmpty));
  }
};

/// Entitlement data of a version.
struct Entitlement {
  std::string ProviderName;             ///< provider name
  std::string ProviderID;               ///< provider id
  std::string ProductID;                ///< product id
  json::List<std::string> PartNumbers;  ///< part numbers
  std::string ImageRepoName;            ///< image repository name

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Entitlement;
    return std::make_tuple(json::M("provider_name", &R::ProviderName, json::kOmitEmpty),
                           json::M("provider_id", &R::ProviderID, json::kOmitEmpty),
                           json::M("product_id", &R::ProductID, json::kOmitEmpty),
                           json::M("part_numbers", &R::PartNumbers, json::kOmitEmpty),
                           json::M("image_repo_name", &R::ImageRepoName, json::kOmitEmpty));
  }
};

/// A licence of a version.
struct License {
  std::string ID;           ///< licence id
  std::string Name;         ///< licence name
  std::string Type;         ///< licence type
  std::string URL;          ///< address of the licence text
  std::string Description;  ///< description

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = License;
    return std::make_tuple(
        json::M("id", &R::ID, json::kOmitEmpty), json::M("name", &R::Name, json::kOmitEmpty),
        json::M("type", &R::Type, json::kOmitEmpty), json::M("url", &R::URL, json::kOmitEmpty),
        json::M("description", &R::Description, json::kOmitEmpty));
  }
};

/// One version of a kind. Its `VersionLocator` is the catalog id, "." and the version id.
struct Version {
  std::string ID;                                   ///< version id
  std::string Version;                              ///< version number (semantic version)
  std::string Sha;                                  ///< digest of the package
  base::Timestamp Created;                          ///< creation time
  base::Timestamp Updated;                          ///< last update time
  json::List<std::string> Tags;                     ///< tags
  std::string RepoURL;                              ///< repository address
  std::string SourceURL;                            ///< source address
  std::string TgzURL;                               ///< address of the imported .tgz package
  json::List<models::Configuration> Configuration;  ///< configuration keys
  json::Object Metadata;                            ///< free-form metadata
  JobInformation Validation;                        ///< last validation job
  json::List<Resource> RequiredResources;           ///< required resources
  bool SingleInstance = false;                      ///< only one installation allowed
  models::Script Install;                           ///< install script
  json::List<models::Script> PreInstall;            ///< preinstall scripts
  models::Entitlement Entitlement;                  ///< entitlement data
  json::List<License> Licenses;                     ///< licences
  std::string ImageManifestURL;                     ///< image manifest address
  bool Deprecated = false;                          ///< version deprecated
  std::string PackageVersion;                       ///< version of the package
  models::State State;                              ///< lifecycle state
  std::string VersionLocator;                       ///< catalog id "." version id
  std::string ConsoleURL;                           ///< console address
  std::optional<I18n> LongDescriptionI18n;          ///< translated long descriptions
  std::string LongDescription;                      ///< long description

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = models::Version;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("id", &R::ID, kOmit), json::M("version", &R::Version, kOmit),
        json::M("sha", &R::Sha, kOmit), json::M("created", &R::Created),
        json::M("updated", &R::Updated), json::M("tags", &R::Tags, kOmit),
        json::M("repo_url", &R::RepoURL, kOmit), json::M("source_url", &R::SourceURL, kOmit),
        json::M("tgz_url", &R::TgzURL, kOmit), json::M("configuration", &R::Configuration, kOmit),
        json::M("metadata", &R::Metadata, kOmit), json::M("validation", &R::Validation),
        json::M("required_resources", &R::RequiredResources, kOmit),
        json::M("single_instance", &R::SingleInstance, kOmit), json::M("install", &R::Install),
        json::M("pre_install", &R::PreInstall, kOmit), json::M("entitlement", &R::Entitlement),
        json::M("licenses", &R::Licenses, kOmit),
        json::M("image_manifest_url", &R::ImageManifestURL, kOmit),
        json::M("deprecated", &R::Deprecated),
        json::M("package_version", &R::PackageVersion, kOmit), json::M("state", &R::State),
        json::M("version_locator", &R::VersionLocator, kOmit),
        json::M("console_url", &R::ConsoleURL, kOmit),
        json::M("long_description_i18n", &R::LongDescriptionI18n, kOmit),
        json::M("long_description", &R::LongDescription, kOmit));
  }
};

}  // namespace plugin::models
