/*
 * Reads the wait options and runs the polling loop that follows a job. The deadline is fixed once
 * from the monotonic clock and each pause is cut to the time left, so a last request is still made
 * when the time is up. The label of the last state read is kept in the result throughout, which
 * lets the progress line and a time-out report the same state.
 */
#include "plugin/commands/cliutils/wait.h"

#include <algorithm>

#include "base/duration.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/i18n/i18n.h"
#include "sdk/rest/retryable.h"

namespace plugin::commands::cliutils {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr double kFirstWaitMs = 2000;
constexpr double kLongestWaitMs = 15000;
constexpr double kGrowth = 1.5;
constexpr double kVariation = 0.1;
// How often the line on a terminal is brought up to date while the loop waits.
constexpr milliseconds kTick{1000};

}  // namespace

base::Result<WaitFlags> ReadWaitFlags(cli::Context& ctx, seconds default_timeout) {
  WaitFlags flags{.wait = ctx.Bool("wait"), .timeout = default_timeout};
  // The default time-out is filled in even when `wait` is false, so callers must look at `wait`
  // first.
  if (!ctx.IsSet("timeout")) return flags;
  if (!flags.wait) {
    return base::Fail(
        IncorrectUsageError(ctx, i18n::T("The --timeout flag is only valid with --wait.")));
  }
  const std::string text = ctx.String("timeout");
  auto timeout = base::ParseDuration(text);
  if (!timeout || timeout->count() <= 0) {
    return base::Fail(IncorrectUsageError(
        ctx, i18n::T("Invalid --timeout value \"{{.Value}}\": give a positive duration such as "
                     "90s, 10m or 1h30m, or a whole number of seconds.",
                     {{"Value", text}})));
  }
  flags.timeout = *timeout;
  return flags;
}

milliseconds PollSchedule::Next() {
  // The base runs 2000, 3000, 4500, 6750, 10125 and then stays at 15000 ms, as 10125 * 1.5 =
  // 15187.5 is capped. The variation is applied after the cap and not carried into the next base,
  // so a wait can reach about 16500 ms.
  base_ms_ = base_ms_ == 0 ? kFirstWaitMs : std::min(base_ms_ * kGrowth, kLongestWaitMs);
  std::uniform_real_distribution<double> vary(1 - kVariation, 1 + kVariation);
  return milliseconds(static_cast<int64_t>(base_ms_ * vary(random_)));
}

base::Result<WaitEnd> WaitForJob(const Wait& wait, seconds timeout, bool ask_at_once,
                                 base::FunctionRef<base::Result<JobState>()> status) {
  const base::Clock& clock = wait.clock;
  const milliseconds start = clock.monotonic();
  const milliseconds deadline = start + timeout;
  PollSchedule schedule(wait.seed);
  sdk::terminal::ProgressLine line(wait.progress);
  WaitEnd end;
  auto left = [&] { return std::max(deadline - clock.monotonic(), milliseconds(0)); };
  auto show = [&] {
    end.waited = std::chrono::duration_cast<seconds>(clock.monotonic() - start);
    line.Show(wait.describe(end.label, base::FormatDuration(end.waited)), end.label);
  };
  // Waits `pause`, never past the deadline; on a terminal the line counts the time meanwhile.
  auto pause_for = [&](milliseconds pause) {
    pause = std::min(pause, left());
    while (pause.count() > 0) {
      // On a terminal a pause of 2500 ms is slept as 1000, 1000 and 500 ms, with the line redrawn
      // after each step once a label is known.
      const milliseconds step = wait.progress.terminal ? std::min(pause, kTick) : pause;
      clock.sleep(step);
      pause -= step;
      if (wait.progress.terminal && !end.label.empty()) show();
    }
  };

  milliseconds pause = ask_at_once ? milliseconds(0) : schedule.Next();
  int failures = 0;
  for (;;) {
    pause_for(pause);
    auto state = status();
    if (!state) {
      auto retry = sdk::rest::RetryableFailure(state.error(), clock.now());
      // Three failures in a row are passed over and the fourth is returned; a successful request
      // sets the count back to zero.
      if (!retry || failures == kStatusRetries) return base::Fail(state.error());
      ++failures;
      // A Retry-After replaces the schedule's wait without advancing the schedule.
      pause = retry->retry_after ? std::chrono::duration_cast<milliseconds>(*retry->retry_after)
                                 : schedule.Next();
    } else {
      failures = 0;
      end.label = state->label;
      show();
      // Tested before the deadline, so a job found finished by the last request does not count as
      // timed out.
      if (state->final) break;
      pause = schedule.Next();
    }
    // Also reached after a passing failure; the label is then that of the last state read, or
    // empty if there was none.
    if (left().count() == 0) {
      end.timed_out = true;
      break;
    }
  }
  end.waited = std::chrono::duration_cast<seconds>(clock.monotonic() - start);
  return end;
}

}  // namespace plugin::commands::cliutils
