#include "plugin/commands/cmdoffering/jobs.h"

#include "base/timestamp.h"

namespace plugin::commands::cmdoffering {
namespace {

// How far the service's clock may be behind ours. A job's own time comes from the service's
// clock, the time the request was sent from ours; an earlier job's ending is older by at least
// its run time, which is minutes.
constexpr int64_t kClockSlackSeconds = 5;

// Whether a job whose own time reads `stamp` began no earlier than the request sent at `sent`.
bool StartedSince(const std::string& stamp, int64_t sent) {
  auto at = base::Timestamp::ParseRFC3339(stamp);
  return at && at->Unix() >= sent - kClockSlackSeconds;
}

// The ending as it counts: final when it is this job's, else "not yet" shown as pending.
cliutils::JobState Ending(bool ours, const std::string& label) {
  if (ours) return {.final = true, .label = label};
  return {.final = false, .label = kPendingLabel};
}

}  // namespace

cliutils::JobState ValidationWatch::Observe(const models::ValidationStatus& status) {
  const std::string& workspace = status.Target.WorkspaceID;
  if (!workspace_id_.empty() && !workspace.empty() && workspace != workspace_id_) {
    return {.final = false, .label = kPendingLabel};
  }
  if (status.State == "valid" || status.State == "invalid") {
    return Ending(!sent_ || seen_in_progress_ || StartedSince(status.Requested, *sent_),
                  status.State);
  }
  if (status.State == "in_progress") seen_in_progress_ = true;
  return {.final = false, .label = status.State.empty() ? kPendingLabel : status.State};
}

cliutils::JobState PreinstallWatch::Observe(const models::PreinstallStatus& status) {
  if (status.Phase == "Succeeded" || status.Phase == "Failed") {
    return Ending(!sent_ || seen_running_ || StartedSince(status.StartTime, *sent_), status.Phase);
  }
  if (!status.Phase.empty()) seen_running_ = true;
  return {.final = false, .label = status.Phase.empty() ? kPendingLabel : status.Phase};
}

}  // namespace plugin::commands::cmdoffering
