/*
 * Feeds status replies to ValidationWatch and PreinstallWatch and checks the cliutils::JobState
 * that Observe returns. A watch is built with the time the request was sent, or with none to
 * follow a job started earlier, and it remembers across calls that it has seen the job running.
 * The table rows therefore get a new watch each, while the sequences reuse one watch and depend on
 * the order of the replies.
 */
#include "plugin/commands/cmdoffering/jobs.h"

#include <gtest/gtest.h>

namespace plugin::commands::cmdoffering {
namespace {

// 2024-05-01T10:00:00Z, when the request was sent.
constexpr int64_t kSent = 1714557600;

models::ValidationStatus Validation(std::string state, std::string requested = "",
                                    std::string workspace = "") {
  models::ValidationStatus s;
  s.State = std::move(state);
  s.Requested = std::move(requested);
  s.Target.WorkspaceID = std::move(workspace);
  return s;
}

TEST(ValidationWatchTest, OnlyValidAndInvalidEndAndOnlyThisRequestsEndingCounts) {
  const struct {
    models::ValidationStatus status;
    bool final;
    const char* label;
  } kCases[] = {
      {Validation("valid", "2024-05-01T10:00:00Z"), true, "valid"},
      {Validation("invalid", "2024-05-01T10:00:07.5+02:00"), false, "pending"},  // 08:00 UTC
      {Validation("invalid", "2024-05-01T10:00:01Z"), true, "invalid"},
      {Validation("valid", "2024-05-01T09:59:50Z"), false, "pending"},  // the last validation
      // The service's clock a little behind ours.
      {Validation("valid", "2024-05-01T09:59:57Z"), true, "valid"},
      {Validation("valid", ""), false, "pending"},
      {Validation("valid", "yesterday"), false, "pending"},
      {Validation("valid", "2024-05-01T10:00:00Z", "w-other"), false, "pending"},
      {Validation("in_progress"), false, "in_progress"},
      {Validation(""), false, "pending"},
      {Validation("expired", "2024-05-01T10:00:00Z"), false, "expired"},
      {Validation("Valid", "2024-05-01T10:00:00Z"), false, "Valid"},
  };
  // With the request sent at 10:00:00, an ending requested at 09:59:57 still counts and one at
  // 09:59:50 does not, so the allowance for clock difference lies between 3 and 10 seconds. A
  // reply without a workspace is accepted, but one naming w-other is not, even when its time fits.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status.State + " " + c.status.Requested + " " + c.status.Target.WorkspaceID);
    ValidationWatch watch(kSent, "w-1");
    cliutils::JobState state = watch.Observe(c.status);
    EXPECT_EQ(state.final, c.final);
    EXPECT_EQ(state.label, c.label);
  }
}

TEST(ValidationWatchTest, AnEndingAfterTheJobWasSeenInProgressIsThisJobs) {
  ValidationWatch watch(kSent, "w-1");
  EXPECT_FALSE(watch.Observe(Validation("valid", "2020-01-01T00:00:00Z")).final);
  EXPECT_FALSE(watch.Observe(Validation("in_progress", "", "w-1")).final);
  // On a new watch an ending without a requested time reads as pending; the in_progress reply just
  // before is what ties this one to the job.
  EXPECT_TRUE(watch.Observe(Validation("invalid", "")).final);
  // Following a job started earlier, any ending counts.
  ValidationWatch earlier(std::nullopt, "");
  EXPECT_TRUE(earlier.Observe(Validation("valid", "2020-01-01T00:00:00Z", "w-9")).final);
  EXPECT_TRUE(ValidationWatch::Succeeded(Validation("valid")));
  EXPECT_FALSE(ValidationWatch::Succeeded(Validation("invalid")));
}

models::PreinstallStatus Preinstall(std::string phase, std::string start = "") {
  models::PreinstallStatus s;
  s.Phase = std::move(phase);
  s.StartTime = std::move(start);
  return s;
}

// The start time is compared here as the requested time is for validations: 09:59:56, four seconds
// early, is accepted, and the day before reads as pending. Phases are matched by case, so
// "succeeded" becomes the label without ending the job.
TEST(PreinstallWatchTest, SucceededAndFailedEndAThisRequestsJob) {
  const struct {
    models::PreinstallStatus status;
    bool final;
    const char* label;
  } kCases[] = {
      {Preinstall("Succeeded", "2024-05-01T10:00:03Z"), true, "Succeeded"},
      {Preinstall("Failed", "2024-05-01T10:00:00Z"), true, "Failed"},
      {Preinstall("Succeeded", "2024-04-30T10:00:00Z"), false, "pending"},
      {Preinstall("Succeeded", "2024-05-01T09:59:56Z"), true, "Succeeded"},
      {Preinstall("Failed"), false, "pending"},
      {Preinstall("Running"), false, "Running"},
      {Preinstall("Pending"), false, "Pending"},
      {Preinstall(""), false, "pending"},
      {Preinstall("succeeded", "2024-05-01T10:00:03Z"), false, "succeeded"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.status.Phase + " " + c.status.StartTime);
    PreinstallWatch watch(kSent);
    cliutils::JobState state = watch.Observe(c.status);
    EXPECT_EQ(state.final, c.final);
    EXPECT_EQ(state.label, c.label);
  }
  PreinstallWatch watch(kSent);
  EXPECT_FALSE(watch.Observe(Preinstall("Running")).final);
  EXPECT_TRUE(watch.Observe(Preinstall("Failed")).final);
  // Without a sent time there is nothing to compare, so the missing start time does not hold the
  // ending back.
  EXPECT_TRUE(PreinstallWatch(std::nullopt).Observe(Preinstall("Succeeded")).final);
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
