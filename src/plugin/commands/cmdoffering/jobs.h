#pragma once
// Reading the status of a validation or preinstall job while waiting for it: whether it has
// ended, whether the ending is this job's and not an earlier one's, and whether it went well.

#include <cstdint>
#include <optional>
#include <string>

#include "plugin/commands/cliutils/wait.h"
#include "plugin/models/validation.h"

namespace plugin::commands::cmdoffering {

/// The state shown while the service reports no state, or the ending of an earlier job.
inline constexpr char kPendingLabel[] = "pending";

/// Follows a validation. "valid" and "invalid" end it; "in_progress", no state and every other
/// state mean "not yet". When the request time is known (the command sent the request), an
/// ending counts only when it belongs to that request: its `Requested` time is not before the
/// request was sent (allowing the service's clock to be a few seconds behind), or the job was
/// seen in progress since; and a status naming another workspace than the request's is never
/// this job's.
class ValidationWatch {
 public:
  /// A watch of the job that a request sent at `sent` (seconds since 1970) started in the
  /// workspace `workspace_id` (either may be unknown).
  ValidationWatch(std::optional<int64_t> sent, std::string workspace_id)
      : sent_(sent), workspace_id_(std::move(workspace_id)) {}
  /// What the status says of the job.
  cliutils::JobState Observe(const models::ValidationStatus& status);
  /// Whether a final status is the success.
  static bool Succeeded(const models::ValidationStatus& status) { return status.State == "valid"; }

 private:
  std::optional<int64_t> sent_;
  std::string workspace_id_;
  bool seen_in_progress_ = false;
};

/// Follows a preinstall job: phase "Succeeded" or "Failed" ends it, every other phase means
/// "not yet". As for validations, an ending counts only when it is this job's: its `StartTime`
/// is not before the request was sent, or the job was seen running since.
class PreinstallWatch {
 public:
  /// A watch of the job that a request sent at `sent` started (unknown: any ending counts).
  explicit PreinstallWatch(std::optional<int64_t> sent) : sent_(sent) {}
  /// What the status says of the job.
  cliutils::JobState Observe(const models::PreinstallStatus& status);
  /// Whether a final status is the success.
  static bool Succeeded(const models::PreinstallStatus& status) {
    return status.Phase == "Succeeded";
  }

 private:
  std::optional<int64_t> sent_;
  bool seen_running_ = false;
};

}  // namespace plugin::commands::cmdoffering
