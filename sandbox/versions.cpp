/*
 * Serves requests addressed to one catalog version: HandleVersions resolves the locator to a
 * VersionRef and passes it to the handler for the method and action. Handlers edit the data set in
 * place through that reference and set ex.changed when they did. Validation and preinstall jobs
 * have no worker behind them: starting one stores its start time, and a later status request
 * compares that with ex.now and records the outcome. A draft copy and its original are linked only
 * by their version texts.
 */
#include "sandbox/versions.h"

#include <algorithm>

#include "sandbox/catalogs.h"
#include "sandbox/offerings.h"

namespace sandbox {
namespace {

// WorkingCopy appends this and Commit strips it, so both must use the same text.
constexpr std::string_view kDraftSuffix = "-draft";

// Kinds for which StartValidation insists on a cluster and a namespace.
bool IsClusterTarget(const models::Kind& kind) {
  return kind.TargetKind == "zup" || kind.TargetKind == "zorl";
}

// The owning offering with the addressed version as the first version of its first kind.
Reply GetVersion(const Exchange& ex, const VersionRef& ref) {
  models::Offering shown = PresentOffering(*ref.offering, ex.base_url);
  // The kind is copied before its version list is narrowed, which leaves the stored kind whole.
  models::Kind kind = *ref.kind;
  kind.Versions = {*ref.version};
  shown.Kinds = {kind};
  return JSONReply(200, shown);
}

// Any action besides the first two is treated as a public publish, so the caller must pass only
// the three known names.
Reply Publish(Exchange& ex, const VersionRef& ref, const std::string& action) {
  models::CatalogContext rights = RightsFor(ex.data, ref.catalog->ID);
  std::string state;
  if (action == "account-publish") {
    state = "account-published";
  } else if (action == "orvane-publish") {
    state = "orvane-published";
    // Promotion and approval are both needed here. Folding them into the local copy lets the
    // single check below serve every action.
    rights.CanPromote = rights.CanPromote && rights.CanApprovePublishOrvane;
  } else {
    state = "public-published";
    rights.CanPromote = rights.CanPromote && rights.CanApprovePublicPublish;
  }
  if (!rights.CanPromote) return MessageReply(403, "the caller may not " + action + " here");
  models::Version& v = *ref.version;
  // The whole state is replaced, and the flag is cleared with it, so publishing a deprecated
  // version makes it current again.
  v.State = models::State{state, At(ex.now), "", std::nullopt};
  v.Deprecated = false;
  v.Updated = At(ex.now);
  ex.changed = true;
  return MessageReply(202, "version " + v.Version + " is " + state);
}

// Sets the state and the flag together; Commit treats either one as a sign of deprecation.
Reply Deprecate(Exchange& ex, const VersionRef& ref) {
  models::Version& v = *ref.version;
  v.State = models::State{"deprecated", At(ex.now), "", std::nullopt};
  v.Deprecated = true;
  v.Updated = At(ex.now);
  ex.changed = true;
  return MessageReply(202, "version " + v.Version + " is deprecated");
}

Reply WorkingCopy(Exchange& ex, const VersionRef& ref) {
  const models::Version source = *ref.version;
  if (source.Version.ends_with(kDraftSuffix)) {
    return MessageReply(400, "version " + source.Version + " is already a draft copy");
  }
  // "1.2.0" becomes "1.2.0-draft". The text must be unique within the kind, because Commit finds
  // versions by it.
  std::string text = source.Version + std::string(kDraftSuffix);
  for (const auto& v : ref.kind->Versions) {
    if (v.Version == text) return MessageReply(409, "draft copy " + text + " already exists");
  }
  models::Version draft = source;
  draft.ID = NewID(ex.data);
  draft.Version = text;
  draft.Created = At(ex.now);
  draft.Updated = At(ex.now);
  // The draft is a different version from here on, so it does not inherit the source's validation
  // result, deprecation or published state.
  draft.Validation = {};
  draft.Deprecated = false;
  draft.State = models::State{"draft", At(ex.now), "", std::nullopt};
  // The copied locator still names the source; it has to be rebuilt from the draft's new ID.
  draft.VersionLocator = ref.catalog->ID + "." + draft.ID;
  ref.kind->Versions.push_back(draft);
  ex.changed = true;
  // Replies from the local draft, since adding to the list may have moved the elements that `ref`
  // points at.
  return JSONReply(200, draft);
}

Reply Commit(Exchange& ex, const VersionRef& ref) {
  // A copy, because the draft is later erased from the list while its ID and contents are still
  // needed.
  models::Version draft = *ref.version;
  if (!draft.Version.ends_with(kDraftSuffix)) {
    return MessageReply(400, "version " + draft.Version + " is not a draft copy");
  }
  // "1.2.0-draft" has 11 characters; dropping the 6 of the suffix leaves "1.2.0".
  std::string original_text = draft.Version.substr(0, draft.Version.size() - kDraftSuffix.size());
  auto& versions = ref.kind->Versions;
  auto original = std::find_if(versions.begin(), versions.end(), [&](const models::Version& v) {
    return v.Version == original_text;
  });
  models::Version merged;
  if (original == versions.end()) {
    // The version it was copied from is gone: the draft becomes that version.
    ref.version->Version = original_text;
    // In this branch the draft keeps its own ID, locator and state; only its text and update time
    // change.
    ref.version->Updated = At(ex.now);
    merged = *ref.version;
  } else {
    // Only these content fields move over. The original keeps its ID, locator, creation time and
    // validation, so a published version stays published under the same locator with new content.
    // A new content field on Version must be added here, or commits will drop it.
    original->TgzURL = draft.TgzURL;
    original->Sha = draft.Sha;
    original->Configuration = draft.Configuration;
    original->Metadata = draft.Metadata;
    original->Install = draft.Install;
    original->PreInstall = draft.PreInstall;
    original->Licenses = draft.Licenses;
    original->RequiredResources = draft.RequiredResources;
    original->LongDescription = draft.LongDescription;
    original->Updated = At(ex.now);
    // The substring search accepts any state that contains "deprecated", not just the exact word
    // Deprecate writes.
    if (original->Deprecated || original->State.Current.find("deprecated") != std::string::npos) {
      // A restored version comes back unpublished.
      original->Deprecated = false;
      original->State = models::State{"draft", At(ex.now), "", std::nullopt};
    }
    // Copied before the erase below, which shifts later elements and can leave `original` pointing
    // at another version.
    merged = *original;
    std::string draft_id = draft.ID;
    std::erase_if(versions, [&](const models::Version& v) { return v.ID == draft_id; });
    // Preinstall jobs are keyed by locator, so the draft's job must go along with the draft.
    ex.data.Preinstalls.erase(ref.catalog->ID + "." + draft_id);
  }
  ex.changed = true;
  return JSONReply(200, merged);
}

Reply DeleteVersion(Exchange& ex, const VersionRef& ref, const std::string& locator) {
  // The ID is copied first: erasing moves elements, so reading it through `ref.version` during the
  // erase could give another version's ID.
  std::string id = ref.version->ID;
  std::erase_if(ref.kind->Versions, [&](const models::Version& v) { return v.ID == id; });
  ex.data.Preinstalls.erase(locator);
  ex.changed = true;
  return MessageReply(200, "version " + locator + " deleted");
}

// Checks the caller's rights, then the body, then the cluster fields, and changes the version only
// after all three pass. The reply describes the target; the job itself is read back through
// ValidationStatus.
Reply StartValidation(Exchange& ex, const VersionRef& ref) {
  if (!RightsFor(ex.data, ref.catalog->ID).CanCreateWorkspace) {
    return MessageReply(403, "the caller may not create workspaces");
  }
  models::OfferingRequestBody body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  if (IsClusterTarget(*ref.kind) && (body.ClusterID.empty() || body.Namespace.empty())) {
    return MessageReply(400, "cluster_id and namespace are required for this version");
  }
  models::InstallTarget target;
  target.ClusterID = body.ClusterID;
  target.ClusterName = body.ClusterID;
  target.Namespace = body.Namespace;
  target.OverrideValues = body.OverrideValues;
  target.Plandera = true;
  target.Region = body.Region.empty() ? ex.data.User.Region : body.Region;
  std::string name =
      body.Plandera.Name.empty() ? ref.offering->Name + "-validation" : body.Plandera.Name;
  // For offering "tool" in region "r1" with no name given, this is "r1.workspace.tool-validation."
  // followed by the first 8 characters of a new ID.
  target.WorkspaceID = target.Region + ".workspace." + name + "." + NewID(ex.data).substr(0, 8);

  models::JobInformation& job = ref.version->Validation;
  // Clears the previous run, including its completion time, so a version can be validated again.
  job = {};
  job.Requested = At(ex.now);
  job.State = "in_progress";
  job.LastOperation = "install";
  // Kept as raw JSON; ValidationStatus decodes it into the typed target of its reply.
  job.Target.value = {{"workspace_id", target.WorkspaceID},
                      {"plandera", true},
                      {"release_name", ref.offering->Name}};
  if (!body.OverrideValues.empty()) job.Target.value["override_values"] = body.OverrideValues.value;
  ex.changed = true;
  return JSONReply(202, target);
}

// Whether a job that runs for `seconds` (the data set's job time when not set) and started at
// `start` has run its course by `now`.
bool JobDone(const DataSet& data, const std::optional<int64_t>& seconds, int64_t start,
             int64_t now) {
  // A job of 5 seconds started at 100 is still running at 104 and done at 105; one of 0 seconds is
  // done at the first status request.
  return now - start >= seconds.value_or(data.JobSeconds);
}

// Whether the version's package is the kind that fails its jobs (see the README).
bool FailsJobs(const models::Version& version) {
  return version.TgzURL.find("fails-validation") != std::string::npos;
}

// The status as it stands; a job in progress completes once it has run for the data set's job
// time, as "valid", or "invalid" for a package that fails.
Reply ValidationStatus(Exchange& ex, const VersionRef& ref) {
  models::JobInformation& job = ref.version->Validation;
  // Only a job in progress can change, so later requests see the same result. The completion time
  // is that of the request which noticed the end, not the start plus the job time.
  if (job.State == "in_progress" && job.Requested &&
      JobDone(ex.data, ex.data.ValidationSeconds, job.Requested->Unix(), ex.now)) {
    job.State = FailsJobs(*ref.version) ? "invalid" : "valid";
    job.Completed = At(ex.now);
    ex.changed = true;
  }
  models::ValidationStatus status;
  status.Validated = job.Completed ? job.Completed->RFC3339() : "";
  status.Requested = job.Requested ? job.Requested->RFC3339() : "";
  status.State = job.State;
  status.LastOperation = job.LastOperation;
  // A target that cannot be decoded does not fail the request, as the result is deliberately
  // ignored.
  if (!job.Target.IsNull()) (void)json::Unmarshal(job.Target.value.dump(), status.Target);
  return JSONReply(200, status);
}

Reply StartPreinstall(Exchange& ex, const VersionRef& ref, const std::string& locator) {
  models::OfferingRequestBody body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  models::PreinstallStatus job;
  job.Phase = "Running";
  // Stored as text, which PreinstallStatus parses back to measure the elapsed time.
  job.StartTime = At(ex.now).RFC3339();
  job.Logs = "Running the preinstall script of " + ref.offering->Label + " " + ref.version->Version;
  if (!body.ClusterID.empty()) job.Logs += " on cluster " + body.ClusterID;
  if (!body.Namespace.empty()) job.Logs += " in namespace " + body.Namespace;
  // Replaces an earlier job of this version, finished or not, so a repeated request starts over.
  ex.data.Preinstalls.insert_or_assign(locator, job);
  ex.data.Preinstalls.SetPresent();
  ex.changed = true;
  return MessageReply(202, "preinstall started");
}

// The job as it stands; a running job completes once it has run for the data set's job time,
// as "Succeeded", or "Failed" for a package that fails.
Reply PreinstallStatus(Exchange& ex, const VersionRef& ref, const std::string& locator) {
  auto it = ex.data.Preinstalls.find(locator);
  if (it == ex.data.Preinstalls.end()) return NotFound("preinstall job of version", locator);
  models::PreinstallStatus& job = it->second;
  auto started = base::Timestamp::ParseRFC3339(job.StartTime);
  // A start time that does not parse leaves the job running. Once the phase has changed this block
  // is skipped, so the closing log line is added once.
  if (job.Phase == "Running" && started &&
      JobDone(ex.data, ex.data.PreinstallSeconds, started->Unix(), ex.now)) {
    const bool fails = FailsJobs(*ref.version);
    job.Phase = fails ? "Failed" : "Succeeded";
    job.ExitCode = fails ? 1 : 0;
    job.Reason = fails ? "Error" : "Completed";
    job.Logs += fails ? "\nPreinstall script failed" : "\nPreinstall script finished";
    ex.changed = true;
  }
  return JSONReply(200, job);
}

}  // namespace

std::optional<Reply> HandleVersions(Exchange& ex) {
  const auto& s = ex.segments;
  const std::string& method = ex.request.method;
  bool api = s.size() >= 4 && s[0] == "api" && s[1] == "v1-beta" && s[2] == "versions";
  bool ui =
      s.size() == 5 && s[0] == "ui" && s[1] == "v1" && s[2] == "versions" && s[4] == "preinstall";
  // Paths outside both forms are declined before any lookup, so an unrelated path never gets a
  // "version not found" reply.
  if (!api && !ui) return std::nullopt;
  const std::string locator = s[3];
  VersionRef ref = FindVersion(ex.data, locator);
  if (!ref) return NotFound("version", locator);

  // Preinstall status is read through the UI path, while the job is started by a POST to the API
  // path below.
  if (ui) return method == "GET" ? std::optional(PreinstallStatus(ex, ref, locator)) : std::nullopt;
  if (s.size() == 4) {
    if (method == "GET") return GetVersion(ex, ref);
    if (method == "DELETE") return DeleteVersion(ex, ref, locator);
    return std::nullopt;
  }
  if (s.size() == 6 && s[4] == "validation" && s[5] == "install") {
    if (method == "POST") return StartValidation(ex, ref);
    if (method == "GET") return ValidationStatus(ex, ref);
    return std::nullopt;
  }
  if (s.size() != 5 || method != "POST") return std::nullopt;
  const std::string& action = s[4];
  // Publish relies on this list, as it does not reject unknown actions itself.
  if (action == "account-publish" || action == "orvane-publish" || action == "public-publish") {
    return Publish(ex, ref, action);
  }
  if (action == "deprecate") return Deprecate(ex, ref);
  if (action == "workingcopy") return WorkingCopy(ex, ref);
  if (action == "commit") return Commit(ex, ref);
  if (action == "preinstall") return StartPreinstall(ex, ref, locator);
  return std::nullopt;
}

}  // namespace sandbox
