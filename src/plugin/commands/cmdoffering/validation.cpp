#include "plugin/commands/cmdoffering/validation.h"

#include "base/strings.h"
#include "plugin/commands/cliutils/config.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/ui/highlight.h"
#include "plugin/utils/printers.h"
#include "sdk/configuration/persistor.h"
#include "sdk/terminal/color.h"
#include "settings/settings.h"

namespace plugin::commands::cmdoffering {
namespace {

// Validation installs always go to this region.
constexpr char kValidationRegion[] = "us-south";
// The workspace tag when none is given.
constexpr char kDefaultWorkspaceTag[] = "cli-validate";
// Override values are a few settings; a larger file is refused rather than read.
constexpr std::size_t kMaxOverrideFileSize = 16 << 20;

// The cluster and namespace of a cluster target: the cluster may be absent, the namespace not.
struct ClusterFlags {
  std::string cluster;
  std::string name_space;
};

base::Result<ClusterFlags> ReadClusterFlags(cli::Context& ctx) {
  const auto& desc = flag::Flags().Desc;
  ClusterFlags flags;
  flags.cluster = ReadOptionalValue(ctx, "cluster", desc.Cluster);
  auto name_space = ReadValue(ctx, "namespace", desc.Namespace);
  if (!name_space) return base::Fail(name_space.error());
  flags.name_space = *name_space;
  return flags;
}

}  // namespace

bool IsClusterTarget(std::string_view target_kind) {
  return target_kind == "zorl" || target_kind == "zup";
}

base::Result<json::Object> ReadOverrideValues(std::string_view text) {
  text = base::TrimSpace(text);
  std::string content;
  if (text.starts_with('{') && text.ends_with('}')) {
    content = std::string(text);
  } else if (text.ends_with(".json") || text.ends_with(".txt")) {
    auto read = sdk::configuration::ReadRegularFile(std::string(text), kMaxOverrideFileSize);
    if (!read) return base::Fail(errors::ErrUnableToReadFile());
    content = std::move(*read);
  } else {
    return base::Fail(errors::ErrInvalidInput());
  }
  // JSON text is UTF-8; anything else is refused rather than silently mended.
  json::Object values;
  if (!base::IsValidUTF8(content) || !json::Unmarshal(content, values).ok() ||
      !values.value.is_object()) {
    return base::Fail(errors::ErrUnableToParseJSON());
  }
  return values;
}

base::Error offeringValidate(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string locator = ReadOptionalValue(ctx, "version-locator", desc.VersionLocator);
  std::string override_values = ReadOptionalValue(ctx, "override-values", desc.OverrideValues);
  if (locator.empty()) return errors::ErrVersionLocatorRequired();
  auto found = LookupVersion(*endpoint, locator);
  if (!found) return found.error();
  std::string workspace_name = ReadOptionalValue(ctx, "workspace-name", desc.WorkspaceName);
  std::string workspace_tags =
      ReadValue(ctx, "workspace-tags", desc.WorkspaceTags, kDefaultWorkspaceTag).value_or("");

  // The rights and the resource group are checked before the override values are looked at.
  auto rights = endpoint->GetCatalogContext(CatalogIDOfLocator(locator));
  if (!rights) return rights.error();
  if (!rights->CanCreateWorkspace) return errors::ErrNoPermissionCreateWorkspace();
  models::OfferingRequestBody body;
  body.Plandera.Name = workspace_name;
  body.Region = kValidationRegion;
  body.Plandera.Tags = base::Split(workspace_tags, ',');
  if (!f.PluginContext.HasTargetedResourceGroup()) return errors::ErrResourceGroupRequired();
  body.Plandera.ResourceGroupID = f.PluginContext.CurrentResourceGroup().GUID;

  if (!override_values.empty()) {
    auto values = ReadOverrideValues(override_values);
    if (!values) return values.error();
    body.OverrideValues = std::move(*values);
  }
  if (IsClusterTarget(found->kind().TargetKind)) {
    auto cluster = ReadClusterFlags(ctx);
    if (!cluster) return cluster.error();
    if (cluster->cluster.empty() || cluster->name_space.empty()) {
      return cliutils::IncorrectUsageError(
          ctx,
          "The cluster ID and namespace flags are required. Use \"skyctl zq clusters\" to find "
          "the ID of the cluster. You can choose a new or existing namespace.");
    }
    body.ClusterID = cluster->cluster;
    body.Namespace = cluster->name_space;
  }

  f.UI.Say(i18n::T("Validating installation of {{.Offering}}...",
                   {{"Offering", sdk::terminal::EntityNameColor(found->offering().Label)}}));
  auto target = endpoint->ValidateOffering(locator, body);
  if (!target) return target.error();
  f.UI.Ok();
  if (cliutils::IsProd(f.PluginContext)) {
    f.UI.Say("Validation request accepted. You can follow the installation progress here: " +
             target->WorkspaceID + ".");
  } else {
    std::string link = std::string(settings::kTestConsole) + "/plandera/workspaces/" +
                       target->WorkspaceID + "/activity";
    f.UI.Say(i18n::T(
        "Validation request accepted. You can follow the installation progress here: {{.URL}}",
        {{"URL", ui::Highlight(link)}}));
  }
  return {};
}

base::Error offeringValidateStatus(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  auto locator = ReadLocator(ctx);
  if (!locator) return locator.error();
  auto status = endpoint->ValidateStatus(*locator);
  if (!status) return status.error();
  if (cliutils::IsJSON(ctx.String("output"))) {
    cliutils::WriteJSON(f.UI, *status);
  } else {
    utils::PrintValidateStatus(f.UI, *status);
  }
  return {};
}

base::Error offeringPreinstall(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  auto locator = ReadRequiredLocator(ctx);
  if (!locator) return locator.error();
  auto found = LookupVersion(*endpoint, *locator);
  if (!found) return found.error();

  models::OfferingRequestBody body;
  if (IsClusterTarget(found->kind().TargetKind)) {
    auto cluster = ReadClusterFlags(ctx);
    if (!cluster) return cluster.error();
    body.ClusterID = cluster->cluster;
    body.Namespace = cluster->name_space;
  }
  f.UI.Say(i18n::T("Running preinstall"));
  if (base::Error err = endpoint->PreinstallOffering(*locator, body); !err.ok()) return err;
  f.UI.Ok();
  f.UI.Say("Preinstall request successful. This pre-install script will take 2-3 minutes to run.");
  return {};
}

base::Error offeringPreinstallStatus(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto locator = ReadRequiredLocator(ctx);
  if (!locator) return locator.error();
  auto cluster = ReadClusterFlags(ctx);
  if (!cluster) return cluster.error();
  auto status = endpoint->GetPreinstallStatus(*locator, cluster->cluster, cluster->name_space);
  if (!status) return status.error();
  if (json) {
    cliutils::WriteJSON(f.UI, *status);
  } else {
    utils::PrintPreinstallStatus(f.UI, *status);
  }
  return {};
}

}  // namespace plugin::commands::cmdoffering
