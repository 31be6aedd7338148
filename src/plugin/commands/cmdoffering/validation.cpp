/*
 * Starts validation and preinstall jobs for a version, shows their status and, when asked, waits
 * for them to end. A starting command looks the version up, fills a request body, notes the time
 * and sends the request; that time lets a watch tell this job's ending from an earlier one's. The
 * status commands ask once, or wait with a watch that accepts whichever ending it sees. Both kinds
 * of job are followed by one template, which polls the endpoint, feeds the watch and keeps the
 * last status for printing and for the returned error.
 */
#include "plugin/commands/cmdoffering/validation.h"

#include "base/duration.h"
#include "base/strings.h"
#include "plugin/commands/cliutils/config.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cliutils/wait.h"
#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/cmdoffering/jobs.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/ui/highlight.h"
#include "plugin/utils/printers.h"
#include "sdk/configuration/persistor.h"
#include "sdk/rest/client.h"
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

// Only the namespace can end the command here; an absent cluster comes back as an empty string. A
// caller that cannot do without the cluster checks for it afterwards, as offeringValidate does.
base::Result<ClusterFlags> ReadClusterFlags(cli::Context& ctx) {
  const auto& desc = flag::Flags().Desc;
  ClusterFlags flags;
  flags.cluster = ReadOptionalValue(ctx, "cluster", desc.Cluster);
  auto name_space = ReadValue(ctx, "namespace", desc.Namespace);
  if (!name_space) return base::Fail(name_space.error());
  flags.name_space = *name_space;
  return flags;
}

// A word of a command line that the user can paste: unchanged when a shell reads it as it
// stands, else in single quotes.
std::string ShellWord(std::string_view word) {
  // Spaces, quotes, `$`, `*` and `~` are left out because a shell may act on them. An empty word
  // also takes the quoted path and becomes '', since otherwise the argument would vanish from the
  // pasted line.
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-:/@%+=,";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds an
  // escaped quote and opens the string again: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The status command that follows a job on, as a hint in a message.
std::string ValidateStatusCommand(std::string_view locator) {
  return ui::Highlight("skyctl catalog offering validate-status --version-locator " +
                       ShellWord(locator) + " --wait");
}

std::string PreinstallStatusCommand(std::string_view locator, std::string_view cluster,
                                    std::string_view name_space, std::string_view tail) {
  std::string command =
      "skyctl catalog offering preinstall-status --version-locator " + ShellWord(locator);
  // An empty cluster drops its flag, but the namespace flag is required, so the word NAMESPACE is
  // left for the user to fill in. With locator a.b, no cluster, no namespace and the tail --wait,
  // the command ends in `--version-locator a.b --namespace NAMESPACE --wait`. The tail is appended
  // unquoted, as it may hold several words.
  if (!cluster.empty()) command += " --cluster " + ShellWord(cluster);
  command += " --namespace " + (name_space.empty() ? "NAMESPACE" : ShellWord(name_space));
  return ui::Highlight(command + " " + std::string(tail));
}

// What the service said a value was, or that it said nothing.
std::string Reported(std::string value) { return value.empty() ? i18n::T("not reported") : value; }

// A status request's failure while waiting: a reply that cannot be read (a member of the
// wrong type, say) tells nothing of the job, which may still end well, so it reads as "not yet".
base::Result<cliutils::JobState> NotYetWhenUnreadable(const base::Error& err) {
  // Any other failure is passed on and ends the wait with that error.
  if (base::FindDetail<sdk::rest::UndecodableBody>(err) == nullptr) return base::Fail(err);
  return cliutils::JobState{.final = false, .label = kPendingLabel};
}

// How a followed job ended: its last status, and whether the time-out came first (`label` then
// tells what the job was doing).
template <class Status>
struct Followed {
  // Stays a default-made status when no reply could be read before the time-out, so `end` has to
  // be checked before this is used.
  Status last;
  cliutils::WaitEnd end;
};

// Follows a job through `fetch` and `watch` until it ends or the time-out passes; `describe`
// writes the progress line.
template <class Status, class Watch>
base::Result<Followed<Status>> Follow(
    const Factory& f, const cliutils::WaitFlags& flags, bool ask_at_once, Watch& watch,
    base::FunctionRef<base::Result<Status>()> fetch,
    base::FunctionRef<std::string(std::string_view, std::string_view)> describe) {
  // `fetch` and `describe` are references to the callers' lambdas, which live until the call to
  // Follow is over; neither may be kept beyond it.
  Followed<Status> followed;
  const cliutils::Wait wait{.clock = f.Clock, .progress = f.Progress, .describe = describe};
  auto ask = [&]() -> base::Result<cliutils::JobState> {
    auto status = fetch();
    if (!status) return NotYetWhenUnreadable(status.error());
    // Stored before the watch sees it, so the status that ends the wait is also the one the caller
    // prints. An unreadable reply never gets this far and leaves the previous status in place.
    followed.last = std::move(*status);
    return watch.Observe(followed.last);
  };
  auto end = cliutils::WaitForJob(wait, flags.timeout, ask_at_once, ask);
  if (!end) return base::Fail(end.error());
  followed.end = std::move(*end);
  return followed;
}

// Which job to follow, as the messages name it, and how to show its end.
struct Following {
  std::string locator;
  std::string name;  // the offering and version, or the locator
  cliutils::WaitFlags flags;
  // Set by the status commands, whose job may already have ended, and left false right after a job
  // was started.
  bool ask_at_once = false;
  // Stays false for the commands that start a job, as they offer no output flag.
  bool json = false;
};

// Follows a validation until it ends, then shows its status as validate-status does; a job that
// failed or outlasted the time-out is the error.
base::Error FollowValidation(const Factory& f, resources::KintraEndpoint& endpoint,
                             const Following& job, ValidationWatch watch) {
  auto followed = Follow<models::ValidationStatus>(
      f, job.flags, job.ask_at_once, watch, [&] { return endpoint.ValidateStatus(job.locator); },
      [](std::string_view label, std::string_view waited) {
        return i18n::T("Waiting for the validation: {{.State}} ({{.Waited}})",
                       {{"State", std::string(label)}, {"Waited", std::string(waited)}});
      });
  if (!followed) return followed.error();
  // Checked before the last status is touched, since that may be unfinished or never filled. The
  // duration in the message is the limit that was set, not a measured time.
  if (followed->end.timed_out) {
    return base::Error::New(i18n::T(
        "The validation of {{.Version}} is still {{.State}} after {{.Duration}}; the job goes on "
        "in the service. To follow it, run {{.Command}}",
        {{"Version", job.name},
         {"State", followed->end.label},
         {"Duration", base::FormatDuration(job.flags.timeout)},
         {"Command", ValidateStatusCommand(job.locator)}}));
  }
  const models::ValidationStatus& last = followed->last;
  // The status is shown before success is decided, so a failed validation prints its details as
  // well as returning an error.
  if (job.json) {
    cliutils::WriteJSON(f.UI, last);
  } else {
    utils::PrintValidateStatus(f.UI, last);
  }
  // The watch ends a validation only on "valid" or "invalid", so what remains after this line is
  // the invalid case.
  if (ValidationWatch::Succeeded(last)) return {};
  return base::Error::New(i18n::T(
      "The validation of {{.Version}} is {{.State}}. Last operation: {{.Operation}}.",
      {{"Version", job.name}, {"State", last.State}, {"Operation", Reported(last.LastOperation)}}));
}

// Follows a preinstall job on `at` until it ends, then shows its status as preinstall-status
// does; a job that failed or outlasted the time-out is the error.
base::Error FollowPreinstall(const Factory& f, resources::KintraEndpoint& endpoint,
                             const Following& job, const ClusterFlags& at, PreinstallWatch watch) {
  auto followed = Follow<models::PreinstallStatus>(
      f, job.flags, job.ask_at_once, watch,
      [&] { return endpoint.GetPreinstallStatus(job.locator, at.cluster, at.name_space); },
      [](std::string_view label, std::string_view waited) {
        return i18n::T("Waiting for the preinstall: {{.State}} ({{.Waited}})",
                       {{"State", std::string(label)}, {"Waited", std::string(waited)}});
      });
  if (!followed) return followed.error();
  // The hint repeats the cluster and namespace of this wait, so the pasted command asks about the
  // same job.
  if (followed->end.timed_out) {
    return base::Error::New(i18n::T(
        "The preinstall of {{.Version}} is still {{.State}} after {{.Duration}}; the job goes on "
        "in the service. To follow it, run {{.Command}}",
        {{"Version", job.name},
         {"State", followed->end.label},
         {"Duration", base::FormatDuration(job.flags.timeout)},
         {"Command", PreinstallStatusCommand(job.locator, at.cluster, at.name_space, "--wait")}}));
  }
  const models::PreinstallStatus& last = followed->last;
  if (job.json) {
    cliutils::WriteJSON(f.UI, last);
  } else {
    utils::PrintPreinstallStatus(f.UI, last);
  }
  if (PreinstallWatch::Succeeded(last)) return {};
  // An exit code of 0 is printed as 0; only an absent one reads "not reported". The hinted command
  // has no --wait, because the job has already ended.
  return base::Error::New(i18n::T(
      "The preinstall of {{.Version}} failed: {{.Reason}} (exit code {{.ExitCode}}). Its logs "
      "are shown by {{.Command}}",
      {{"Version", job.name},
       {"Reason", Reported(last.Reason)},
       {"ExitCode", Reported(last.ExitCode ? std::to_string(*last.ExitCode) : "")},
       {"Command",
        PreinstallStatusCommand(job.locator, at.cluster, at.name_space, "--output json")}}));
}

// The offering and version as the wait's messages name them.
std::string NameOf(const VersionLookup& found) {
  // The label Demo and version 1.2.0 give "Demo 1.2.0".
  return found.offering().Label + " " + found.version().Version;
}

}  // namespace

// Decides whether a request carries a cluster and namespace. The comparison is exact, so a kind in
// other letter case is not a cluster target.
bool IsClusterTarget(std::string_view target_kind) {
  return target_kind == "zorl" || target_kind == "zup";
}

// Takes the values themselves or the name of a file that holds them. `{"a":1}` is parsed directly,
// `values.json` is read from disk, and `values.yaml` is refused as invalid input.
base::Result<json::Object> ReadOverrideValues(std::string_view text) {
  // Trimmed first, as a trailing space would hide both the closing brace and the file ending.
  text = base::TrimSpace(text);
  std::string content;
  // Both braces are needed for inline text, so a file named `{a}.json` is still taken as a file.
  if (text.starts_with('{') && text.ends_with('}')) {
    content = std::string(text);
  } else if (text.ends_with(".json") || text.ends_with(".txt")) {
    // The limit is 16 << 20, or 16,777,216 bytes. A file that is too large gives the same error as
    // one that cannot be read.
    auto read = sdk::configuration::ReadRegularFile(std::string(text), kMaxOverrideFileSize);
    if (!read) return base::Fail(errors::ErrUnableToReadFile());
    content = std::move(*read);
  } else {
    return base::Fail(errors::ErrInvalidInput());
  }
  // JSON text is UTF-8; anything else is refused rather than silently mended.
  json::Object values;
  // The object check matters for files: one holding `[1]` is valid JSON but has no named settings,
  // so it is refused like broken JSON.
  if (!base::IsValidUTF8(content) || !json::Unmarshal(content, values).ok() ||
      !values.value.is_object()) {
    return base::Fail(errors::ErrUnableToParseJSON());
  }
  return values;
}

base::Error offeringValidate(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  // Read before any lookup, so a bad time-out is reported before a job is started.
  auto wait = cliutils::ReadWaitFlags(ctx, flag::kValidationTimeout);
  if (!wait) return wait.error();
  const auto& desc = flag::Flags().Desc;
  std::string locator = ReadOptionalValue(ctx, "version-locator", desc.VersionLocator);
  std::string override_values = ReadOptionalValue(ctx, "override-values", desc.OverrideValues);
  if (locator.empty()) return errors::ErrVersionLocatorRequired();
  auto found = LookupVersion(*endpoint, locator);
  if (!found) return found.error();
  std::string workspace_name = ReadOptionalValue(ctx, "workspace-name", desc.WorkspaceName);
  // A failed read does not stop the command; the tags then become an empty string.
  std::string workspace_tags =
      ReadValue(ctx, "workspace-tags", desc.WorkspaceTags, kDefaultWorkspaceTag).value_or("");

  // The rights and the resource group are checked before the override values are looked at.
  auto rights = endpoint->GetCatalogContext(CatalogIDOfLocator(locator));
  if (!rights) return rights.error();
  if (!rights->CanCreateWorkspace) return errors::ErrNoPermissionCreateWorkspace();
  models::OfferingRequestBody body;
  body.Plandera.Name = workspace_name;
  body.Region = kValidationRegion;
  // A comma separates tags, so "a,b" gives the two tags a and b.
  body.Plandera.Tags = base::Split(workspace_tags, ',');
  // Has to precede the next line, which reads the group's ID without a further check.
  if (!f.PluginContext.HasTargetedResourceGroup()) return errors::ErrResourceGroupRequired();
  body.Plandera.ResourceGroupID = f.PluginContext.CurrentResourceGroup().GUID;

  // No value leaves the body's overrides as they were made, and no file is looked for.
  if (!override_values.empty()) {
    auto values = ReadOverrideValues(override_values);
    if (!values) return values.error();
    body.OverrideValues = std::move(*values);
  }
  if (IsClusterTarget(found->kind().TargetKind)) {
    auto cluster = ReadClusterFlags(ctx);
    if (!cluster) return cluster.error();
    // Tests both values, as a successful read may still yield an empty namespace. Other target
    // kinds skip this block and send neither value.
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
  // Taken before the request, so the job cannot have begun earlier by this clock. The watch allows
  // five seconds for clock differences: with 1000 here, an ending requested at 996 counts, while
  // one from 990 counts only if the job was seen in progress.
  const int64_t sent = f.Clock.now();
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
  // Without waiting, success means only that the request was accepted, not that the validation
  // went well.
  if (!wait->wait) return {};
  // The workspace ID lets the watch ignore a status that names another workspace, such as that of
  // an earlier validation.
  return FollowValidation(f, *endpoint,
                          {.locator = locator, .name = NameOf(*found), .flags = *wait},
                          ValidationWatch(sent, target->WorkspaceID));
}

base::Error offeringValidateStatus(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  auto wait = cliutils::ReadWaitFlags(ctx, flag::kValidationTimeout);
  if (!wait) return wait.error();
  auto locator = ReadLocator(ctx);
  if (!locator) return locator.error();
  // No request was sent from here, so the watch gets neither a time nor a workspace and takes any
  // ending it sees, even one reached long ago. The version is not looked up either, so messages
  // name it by its locator.
  if (wait->wait) {
    return FollowValidation(f, *endpoint,
                            {.locator = *locator,
                             .name = *locator,
                             .flags = *wait,
                             .ask_at_once = true,
                             .json = cliutils::IsJSON(ctx.String("output"))},
                            ValidationWatch(std::nullopt, ""));
  }
  // A single question reports the state and succeeds even when that state is "invalid"; only the
  // waiting path turns a failed job into an error.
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
  auto wait = cliutils::ReadWaitFlags(ctx, flag::kPreinstallTimeout);
  if (!wait) return wait.error();
  auto locator = ReadRequiredLocator(ctx);
  if (!locator) return locator.error();
  // Needed for the target kind, which decides about the cluster flags, and for the name used in
  // the wait's messages.
  auto found = LookupVersion(*endpoint, *locator);
  if (!found) return found.error();

  models::OfferingRequestBody body;
  if (IsClusterTarget(found->kind().TargetKind)) {
    auto cluster = ReadClusterFlags(ctx);
    if (!cluster) return cluster.error();
    // An empty cluster is passed on here, unlike in offeringValidate, which insists on one.
    body.ClusterID = cluster->cluster;
    body.Namespace = cluster->name_space;
  }
  f.UI.Say(i18n::T("Running preinstall"));
  // Noted before sending for the same reason as in offeringValidate: the watch compares the job's
  // start time with it.
  const int64_t sent = f.Clock.now();
  if (base::Error err = endpoint->PreinstallOffering(*locator, body); !err.ok()) return err;
  f.UI.Ok();
  f.UI.Say("Preinstall request successful. This pre-install script will take 2-3 minutes to run.");
  if (!wait->wait) return {};
  // The wait asks with the cluster and namespace that were sent, so it follows the job just
  // started; for other target kinds both are empty.
  return FollowPreinstall(
      f, *endpoint, {.locator = *locator, .name = NameOf(*found), .flags = *wait},
      {.cluster = body.ClusterID, .name_space = body.Namespace}, PreinstallWatch(sent));
}

base::Error offeringPreinstallStatus(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto wait = cliutils::ReadWaitFlags(ctx, flag::kPreinstallTimeout);
  if (!wait) return wait.error();
  auto locator = ReadRequiredLocator(ctx);
  if (!locator) return locator.error();
  // The target kind is not known here, as the version is not looked up, so the namespace is asked
  // for in every case.
  auto cluster = ReadClusterFlags(ctx);
  if (!cluster) return cluster.error();
  if (wait->wait) {
    return FollowPreinstall(
        f, *endpoint,
        {.locator = *locator, .name = *locator, .flags = *wait, .ask_at_once = true, .json = json},
        *cluster, PreinstallWatch(std::nullopt));
  }
  // As in offeringValidateStatus, a phase of "Failed" is shown but is not an error unless the
  // command is waiting.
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
