#include "plugin/commands/cliutils/wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <vector>

#include "sdk/rest/client.h"
#include "sdk/rest/http.h"

namespace plugin::commands::cliutils {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A clock that does not sleep: each wait moves its time forward.
struct FakeClock {
  int64_t ms = 1'700'000'000'000;
  std::vector<milliseconds> sleeps;
  base::Clock clock{.now = [this] { return ms / 1000; },
                    .sleep =
                        [this](milliseconds d) {
                          ms += d.count();
                          sleeps.push_back(d);
                        },
                    .monotonic = [this] { return milliseconds(ms); }};
};

// A job whose status requests answer from a script, then with its last entry forever; records
// when each request came (milliseconds since the wait began).
struct ScriptedJob {
  FakeClock& clock;
  std::deque<base::Result<JobState>> script;
  int64_t began = clock.ms;
  std::vector<int64_t> asked_at;

  base::Result<JobState> operator()() {
    asked_at.push_back(clock.ms - began);
    base::Result<JobState> next = script.front();
    if (script.size() > 1) script.pop_front();
    return next;
  }
};

JobState Running() { return {.final = false, .label = "in_progress"}; }
JobState Done() { return {.final = true, .label = "valid"}; }

std::string Describe(std::string_view label, std::string_view waited) {
  return std::string(label) + " " + std::string(waited);
}

base::Result<WaitEnd> RunWait(FakeClock& clock, ScriptedJob& job, seconds timeout,
                              bool at_once = false, sdk::terminal::ProgressOutput progress = {}) {
  auto describe = [](std::string_view label, std::string_view waited) {
    return Describe(label, waited);
  };
  const Wait wait{.clock = clock.clock, .progress = progress, .describe = describe, .seed = 7};
  return WaitForJob(wait, timeout, at_once, [&] { return job(); });
}

TEST(PollScheduleTest, GrowsByHalfUpToFifteenSecondsVariedByATenth) {
  PollSchedule schedule(42);
  const double bases[] = {2000, 3000, 4500, 6750, 10125, 15000, 15000, 15000};
  for (double base : bases) {
    const auto next = static_cast<double>(schedule.Next().count());
    EXPECT_GE(next, base * 0.9 - 1);
    EXPECT_LE(next, base * 1.1);
  }
  // The variation differs between seeds, so clients started together do not ask in step.
  PollSchedule a(1), b(2);
  EXPECT_NE(a.Next(), b.Next());
}

TEST(WaitForJobTest, AsksOnTheScheduleUntilTheJobIsFinal) {
  FakeClock clock;
  ScriptedJob job{clock, {Running(), Running(), Done()}};
  auto end = RunWait(clock, job, seconds(1800));
  ASSERT_TRUE(end.has_value()) << end.error().message();
  EXPECT_FALSE(end->timed_out);
  EXPECT_EQ(end->label, "valid");
  ASSERT_EQ(job.asked_at.size(), 3u);
  EXPECT_NEAR(job.asked_at[0], 2000, 200);
  EXPECT_NEAR(job.asked_at[1] - job.asked_at[0], 3000, 300);
  EXPECT_NEAR(job.asked_at[2] - job.asked_at[1], 4500, 450);

  // A status command asks at once: a job that has already ended takes no wait at all.
  FakeClock at_once;
  ScriptedJob ended{at_once, {Done()}};
  ASSERT_TRUE(RunWait(at_once, ended, seconds(60), true).has_value());
  EXPECT_EQ(ended.asked_at, std::vector<int64_t>{0});
  EXPECT_TRUE(at_once.sleeps.empty());
}

TEST(WaitForJobTest, StopsAtTheTimeOutWithoutWaitingPastIt) {
  const struct {
    int64_t timeout_s;
    std::size_t max_requests;
  } kCases[] = {{1, 1}, {3, 2}, {180, 17}, {1800, 129}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.timeout_s);
    FakeClock clock;
    ScriptedJob job{clock, {Running()}};
    auto end = RunWait(clock, job, seconds(c.timeout_s));
    ASSERT_TRUE(end.has_value()) << end.error().message();
    EXPECT_TRUE(end->timed_out);
    EXPECT_EQ(end->label, "in_progress");
    EXPECT_EQ(end->waited, seconds(c.timeout_s));
    EXPECT_EQ(job.asked_at.back(), c.timeout_s * 1000) << "the last request is at the time-out";
    EXPECT_LE(job.asked_at.size(), c.max_requests);
  }
}

TEST(WaitForJobTest, TriesPassingFailuresThreeTimesInARowAndEndsOnOthers) {
  const base::Error unavailable = sdk::rest::UnexpectedStatus(503);
  const base::Error refused = sdk::rest::UnexpectedStatus(500);
  const base::Error dropped =
      base::Error::Make<sdk::rest::TransferError>("Get \"x\": Couldn't connect", true);
  {
    // Three passing failures in a row, then the job goes on.
    FakeClock clock;
    ScriptedJob job{clock,
                    {base::Fail(unavailable), base::Fail(dropped), base::Fail(unavailable),
                     Running(), base::Fail(unavailable), Done()}};
    auto end = RunWait(clock, job, seconds(600));
    ASSERT_TRUE(end.has_value()) << end.error().message();
    EXPECT_EQ(end->label, "valid");
    EXPECT_EQ(job.asked_at.size(), 6u);
  }
  {
    // A fourth in a row ends the wait with it.
    FakeClock clock;
    ScriptedJob job{clock, {base::Fail(unavailable)}};
    auto end = RunWait(clock, job, seconds(600));
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error().message(), unavailable.message());
    EXPECT_EQ(job.asked_at.size(), 1u + kStatusRetries);
  }
  {
    // Any other failure ends it at once.
    FakeClock clock;
    ScriptedJob job{clock, {Running(), base::Fail(refused), Done()}};
    auto end = RunWait(clock, job, seconds(600));
    ASSERT_FALSE(end.has_value());
    EXPECT_TRUE(end.error().Is(refused));
    EXPECT_EQ(job.asked_at.size(), 2u);
  }
}

TEST(WaitForJobTest, HonoursRetryAfterWithinTheTimeLeft) {
  FakeClock clock;
  ScriptedJob job{clock,
                  {base::Fail(sdk::rest::UnexpectedStatus(429, "7")), Running(),
                   base::Fail(sdk::rest::UnexpectedStatus(429, "3600"))}};
  auto end = RunWait(clock, job, seconds(60));
  ASSERT_TRUE(end.has_value()) << end.error().message();
  ASSERT_EQ(job.asked_at.size(), 4u);
  EXPECT_EQ(job.asked_at[1] - job.asked_at[0], 7000);
  // An hour asked for, a minute allowed: the last request comes at the time-out.
  EXPECT_EQ(job.asked_at[3], 60000);
  EXPECT_TRUE(end->timed_out);
  EXPECT_EQ(end->label, "in_progress");
}

TEST(WaitForJobTest, ProgressIsALineInPlaceOnATerminalAndALinePerChangeElsewhere) {
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    FakeClock clock;
    ScriptedJob job{clock, {JobState{.label = "pending"}, Running(), Running(), Done()}};
    std::ostringstream err;
    ASSERT_TRUE(RunWait(clock, job, seconds(600), false, {&err, terminal}).has_value());
    const std::string shown = err.str();
    if (!terminal) {
      // A line for each state the job was seen in, with the time waited when it was seen.
      EXPECT_TRUE(testing::Matches(
          testing::MatchesRegex("pending [0-9]s\nin_progress [0-9]s\nvalid 1[0-9]s\n"))(shown))
          << shown;
      continue;
    }
    // Each second brings the line up to date, and it is cleared at the end.
    std::string rewrites = shown;
    for (std::size_t at; (at = rewrites.find("\r\x1b[K")) != std::string::npos;) {
      rewrites.replace(at, 4, "|");
    }
    EXPECT_TRUE(testing::Matches(testing::MatchesRegex(
        "(\\|pending [0-9]+s)+(\\|in_progress [0-9]+s)+\\|valid [0-9]+s\\|"))(rewrites))
        << rewrites;
    EXPECT_NE(rewrites.find("|pending 3s|"), std::string::npos) << rewrites;
    for (milliseconds step : clock.sleeps) EXPECT_LE(step, milliseconds(1000));
  }
}

}  // namespace
}  // namespace plugin::commands::cliutils
