#pragma once
// Following a job that runs in the service until it ends: the --wait and --timeout options, the
// intervals between status requests, and the loop that asks, retries passing failures, shows
// progress on the error stream and stops at the time-out.

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "base/function_ref.h"
#include "cli/context.h"
#include "sdk/terminal/progress.h"

namespace plugin::commands::cliutils {

/// Whether to wait for the job a command starts or shows, and for how long at most.
struct WaitFlags {
  bool wait = false;
  std::chrono::seconds timeout{0};
};

/// --wait, and --timeout or `default_timeout`. A --timeout without --wait, or one that is not a
/// positive duration (base::ParseDuration), is a usage error naming the flag.
base::Result<WaitFlags> ReadWaitFlags(cli::Context& ctx, std::chrono::seconds default_timeout);

/// The waits between status requests: 2 s, then 1.5 times the last, at most 15 s; each is
/// varied by up to a tenth either way, so that many waiting clients do not ask in step.
class PollSchedule {
 public:
  explicit PollSchedule(uint32_t seed) : random_(seed) {}
  /// The next wait.
  std::chrono::milliseconds Next();

 private:
  double base_ms_ = 0;
  std::minstd_rand random_;
};

/// What one status request says of the job.
struct JobState {
  /// The job has ended, well or not.
  bool final = false;
  /// The state in the service's words, as progress and the time-out message show it.
  std::string label;
};

/// How a wait ended: the job's last state and the time waited.
struct WaitEnd {
  bool timed_out = false;
  std::string label;
  std::chrono::seconds waited{0};
};

/// Passing failures of status requests (RetryableFailure) tried again in a row before the wait
/// ends with the failure.
inline constexpr int kStatusRetries = 3;

/// What the waiting loop needs from the command.
struct Wait {
  /// Its monotonic time measures the wait, its sleep waits.
  const base::Clock& clock;
  sdk::terminal::ProgressOutput progress;
  /// The progress text for a state and the time waited so far ("1m30s").
  base::FunctionRef<std::string(std::string_view label, std::string_view waited)> describe;
  /// Seeds the schedule's variation.
  uint32_t seed = std::random_device{}();
};

/// Asks `status` until the job is final or `timeout` has passed: the first request at once
/// when `ask_at_once`, else after the schedule's first wait, and no wait past the time-out. A
/// failure that RetryableFailure accepts is tried again after the next wait, or after the
/// Retry-After the service sent (within the time left), up to kStatusRetries times in a row;
/// any other failure, or one more, ends the wait with it. Progress goes to `wait.progress`: on
/// a terminal one line brought up to date every second, elsewhere a line per change of state.
base::Result<WaitEnd> WaitForJob(const Wait& wait, std::chrono::seconds timeout, bool ask_at_once,
                                 base::FunctionRef<base::Result<JobState>()> status);

}  // namespace plugin::commands::cliutils
