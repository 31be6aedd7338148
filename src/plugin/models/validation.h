#pragma once
// Validation and preinstall of a version: the request body, the install target the service
// answers with, and the two status replies.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "json/codec.h"

namespace plugin::models {

/// The workspace that a validation creates.
struct WorkspaceConfig {
  std::string Name;              ///< workspace name
  std::string Description;       ///< workspace description
  json::List<std::string> Tags;  ///< workspace tags
  std::string ResourceGroupID;   ///< resource group of the workspace

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = WorkspaceConfig;
    return std::make_tuple(json::M("name", &R::Name, json::kOmitEmpty),
                           json::M("description", &R::Description, json::kOmitEmpty),
                           json::M("tags", &R::Tags, json::kOmitEmpty),
                           json::M("resource_group_id", &R::ResourceGroupID, json::kOmitEmpty));
  }
};

/// Body of a validation or preinstall request.
struct OfferingRequestBody {
  std::string ClusterID;          ///< target cluster
  std::string Region;             ///< cluster region
  std::string Namespace;          ///< cluster namespace
  json::Object OverrideValues;    ///< values that override the version's configuration
  std::string EntitlementAPIKey;  ///< entitlement key for the installation
  WorkspaceConfig Plandera;       ///< workspace to create for the validation
  std::string Script;             ///< preinstall script
  std::string ScriptID;           ///< preinstall script id

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = OfferingRequestBody;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(json::M("cluster_id", &R::ClusterID, kOmit),
                           json::M("region", &R::Region, kOmit),
                           json::M("namespace", &R::Namespace, kOmit),
                           json::M("override_values", &R::OverrideValues, kOmit),
                           json::M("entitlement_apikey", &R::EntitlementAPIKey, kOmit),
                           json::M("plandera", &R::Plandera), json::M("script", &R::Script, kOmit),
                           json::M("script_id", &R::ScriptID, kOmit));
  }
};

/// Where a validation request installs: the reply to it.
struct InstallTarget {
  std::string ClusterID;        ///< target cluster id
  std::string ClusterName;      ///< target cluster name
  std::string Namespace;        ///< cluster namespace
  json::Object OverrideValues;  ///< override values in effect
  bool Plandera = false;        ///< installed through a workspace
  std::string WorkspaceID;      ///< workspace id
  std::string Region;           ///< cluster region

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = InstallTarget;
    return std::make_tuple(
        json::M("cluster_id", &R::ClusterID), json::M("cluster_name", &R::ClusterName),
        json::M("namespace", &R::Namespace), json::M("override_values", &R::OverrideValues),
        json::M("plandera", &R::Plandera), json::M("workspace_id", &R::WorkspaceID),
        json::M("region", &R::Region));
  }
};

/// Where the last validation installed, as the validation status reports it.
struct Target {
  json::Object OverrideValues;  ///< override values in effect
  std::string ReleaseName;      ///< release name of the installation
  bool Plandera = false;        ///< installed through a workspace
  std::string WorkspaceID;      ///< workspace id

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Target;
    return std::make_tuple(json::M("override_values", &R::OverrideValues, json::kOmitEmpty),
                           json::M("release_name", &R::ReleaseName, json::kOmitEmpty),
                           json::M("plandera", &R::Plandera, json::kOmitEmpty),
                           json::M("workspace_id", &R::WorkspaceID, json::kOmitEmpty));
  }
};

/// Status of a version's validation. The times are kept as the text the service sent.
struct ValidationStatus {
  std::string Validated;      ///< completion time
  std::string Requested;      ///< request time
  std::string State;          ///< job state
  std::string LastOperation;  ///< last operation of the job
  models::Target Target;      ///< where the validation installed

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = ValidationStatus;
    return std::make_tuple(json::M("validated", &R::Validated), json::M("requested", &R::Requested),
                           json::M("state", &R::State),
                           json::M("last_operation", &R::LastOperation),
                           json::M("target", &R::Target));
  }
};

/// Status of a version's preinstall job.
struct PreinstallStatus {
  std::string Phase;                ///< phase of the job
  std::string StartTime;            ///< start time as sent
  std::optional<int32_t> ExitCode;  ///< exit code of the script; absent (null) while running
  std::string Reason;               ///< reason of the phase
  std::string Logs;                 ///< log output

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = PreinstallStatus;
    return std::make_tuple(json::M("phase", &R::Phase, json::kOmitEmpty),
                           json::M("startTime", &R::StartTime), json::M("exitCode", &R::ExitCode),
                           json::M("reason", &R::Reason, json::kOmitEmpty),
                           json::M("logs", &R::Logs, json::kOmitEmpty));
  }
};

}  // namespace plugin::models
