// Validation, preinstall, the publishing lifecycle and categories through the executable
// against the stand-in services, with the states the service moves.

#include <chrono>
#include <csignal>
#include <nlohmann/json.hpp>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

class OfferingLifecycleTest : public OfferingSandboxTest {
 protected:
  // One duration for the tests that need no difference between validations and preinstall jobs.
  void JobSeconds(int64_t seconds) {
    server_.Update([seconds](sandbox::DataSet& data) { data.JobSeconds = seconds; });
  }
  // Validations and preinstall jobs of their own durations.
  void JobSeconds(int64_t validation, int64_t preinstall) {
    server_.Update([=](sandbox::DataSet& data) {
      data.ValidationSeconds = validation;
      data.PreinstallSeconds = preinstall;
    });
  }
  // A version the sandbox's jobs fail.
  std::string FailingVersion() {
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and cannot
    // be used in a function that returns a string. A failed creation is still recorded, and the
    // caller can check the locator for being empty.
    EXPECT_EQ(Offering({"create", "--catalog", "Dev Catalog", "--zipurl",
                        "https://charts.example/fails-validation-1.0.0.tgz"})
                  .status,
              0);
    // Offering name and version both come from the package's file name: fails-validation-1.0.0.tgz
    // becomes fails-validation, version 1.0.0.
    return Locator("Dev Catalog", "fails-validation", "1.0.0");
  }
};

TEST_F(OfferingLifecycleTest, ValidateWaitsUntilValidOrInvalid) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  const std::string failing = FailingVersion();
  ASSERT_FALSE(failing.empty());
  // Validations end after a second while preinstall jobs would take an hour, so a wait that
  // followed the wrong kind of job would not finish in time.
  JobSeconds(1, 3600);
  auto valid =
      Offering({"validate", "--vl", locator, "--cluster", "c", "--namespace", "n", "--wait"});
  ASSERT_EQ(valid.status, 0) << valid.err;
  EXPECT_NE(valid.out.find("OK\nValidation request accepted."), std::string::npos) << valid.out;
  EXPECT_NE(valid.out.find("\nValid "), std::string::npos) << valid.out;
  // Progress of the wait goes to standard error, while the acceptance and the final table go to
  // standard output.
  EXPECT_NE(valid.err.find("Waiting for the validation: valid"), std::string::npos) << valid.err;

  auto invalid = Offering({"validate", "--vl", failing, "--cluster", "c", "--namespace", "n",
                           "--wait", "--timeout", "1m"});
  // The wait itself ended normally, well within its minute, yet the command fails because the
  // result is invalid. The table is still printed before the error, so both streams are checked.
  EXPECT_EQ(invalid.status, 1);
  EXPECT_NE(invalid.out.find("\nInvalid "), std::string::npos) << invalid.out;
  EXPECT_NE(invalid.err.find("FAILED\nThe validation of fails-validation 1.0.0 is invalid. Last "
                             "operation: install.\n"),
            std::string::npos)
      << invalid.err;

  // Following it again as JSON: standard output is the one document, the progress elsewhere.
  auto json = Offering({"validate-status", "--vl", failing, "--wait", "--output", "json"});
  // The job has already ended, so the wait returns its result directly, and an invalid one gives
  // status 1 here as well.
  EXPECT_EQ(json.status, 1);
  // parse throws on text before or after the document, so this also proves that no progress line
  // slipped into standard output.
  EXPECT_EQ(nlohmann::json::parse(json.out)["state"], "invalid");
}

TEST_F(OfferingLifecycleTest, PreinstallWaitsUntilSucceededOrFailed) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  const std::string failing = FailingVersion();
  // The reverse of the validation test: here the preinstall job is the short one.
  JobSeconds(3600, 1);
  auto done =
      Offering({"preinstall", "--vl", locator, "--cluster", "cl-1", "--namespace", "ns", "--wait"});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("\nSucceeded "), std::string::npos) << done.out;

  auto failed =
      Offering({"preinstall", "--vl", failing, "--cluster", "cl-1", "--namespace", "ns", "--wait"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("\nFailed "), std::string::npos) << failed.out;
  // The message must contain a complete command for the logs, with the locator, cluster and
  // namespace of this run filled in, so that it can be copied as it stands.
  EXPECT_NE(failed.err.find("The preinstall of fails-validation 1.0.0 failed: Error (exit code "
                            "1). Its logs are shown by skyctl catalog offering preinstall-status "
                            "--version-locator " +
                            failing + " --cluster cl-1 --namespace ns --output json"),
            std::string::npos)
      << failed.err;
}

TEST_F(OfferingLifecycleTest, AJobLongerThanTheTimeOutGoesOnInTheService) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  // An hour against a time-out of three seconds: the wait is certain to give up before the job
  // ends.
  JobSeconds(3600, 3600);
  auto waited = Offering({"validate", "--vl", locator, "--cluster", "c", "--namespace", "n",
                          "--wait", "--timeout", "3s"});
  EXPECT_EQ(waited.status, 1);
  EXPECT_NE(waited.err.find("The validation of Redis HA 7.1.0 is still in_progress after 3s; the "
                            "job goes on in the service. To follow it, run skyctl catalog "
                            "offering validate-status --version-locator " +
                            locator + " --wait"),
            std::string::npos)
      << waited.err;
  // Asking again without --wait shows the job still in progress, so the time-out ended the waiting
  // and did not cancel the job.
  auto still = Offering({"validate-status", "--vl", locator});
  EXPECT_NE(still.out.find("In Progress"), std::string::npos) << still.out;

  // Ctrl-C ends a wait at once, as it ends any command.
  testutil::ProcessOptions interrupted;
  // The signal is sent one second after the start, when the command should be inside its wait. The
  // 20 seconds only bound the test should the signal have no effect.
  interrupted.signal = SIGINT;
  interrupted.signal_after = std::chrono::milliseconds(1000);
  interrupted.timeout = std::chrono::seconds(20);
  const auto start = std::chrono::steady_clock::now();
  auto r =
      RunWith({"validate-status", "--vl", locator, "--wait"}, "catalog offering", {}, interrupted);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The process has to die of the signal itself; catching it and exiting with a status of its own
  // would not satisfy this.
  EXPECT_EQ(r.signal, SIGINT) << r.status << "\n" << r.err;
  // One second passes before the signal, which leaves 1.5 seconds to end. A wait that noticed the
  // signal only after a longer pause between two queries would exceed that.
  EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
}

TEST_F(OfferingLifecycleTest, AWaitOutlivesTheLoginToken) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  // The validation takes four seconds and the token lives for one, so it expires while the command
  // is still waiting and the later queries cannot depend on it.
  JobSeconds(4, 3600);
  // Signing in comes last, so that the token's single second is not used up by the preparation.
  SignIn(1);
  auto valid =
      Offering({"validate", "--vl", locator, "--cluster", "c", "--namespace", "n", "--wait"});
  ASSERT_EQ(valid.status, 0) << valid.err;
  EXPECT_NE(valid.out.find("\nValid "), std::string::npos) << valid.out;
}

TEST_F(OfferingLifecycleTest, ValidationRunsUntilValidOrInvalid) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  ASSERT_FALSE(locator.empty());
  JobSeconds(3600);
  auto started = Offering({"validate", "--vl", locator, "--cluster", "cl-1", "--namespace", "ns",
                           "--workspace-name", "demo"});
  ASSERT_EQ(started.status, 0) << started.err;
  // The expected text is 41 characters long: 39 up to and including the line break, then "OK".
  // What follows is checked separately.
  EXPECT_EQ(started.out.substr(0, 41), "Validating installation of Redis HA...\nOK");
  // The workspace name given on the command line reappears in the address where progress can be
  // followed.
  EXPECT_NE(started.out.find("progress here: us-south.workspace.demo."), std::string::npos)
      << started.out;

  auto running = Offering({"validate-status", "--vl", locator});
  ASSERT_EQ(running.status, 0) << running.err;
  EXPECT_NE(running.out.find("In Progress"), std::string::npos) << running.out;
  // Shortening the duration to nothing finishes the job already under way, so the next query sees
  // its result without a wait.
  JobSeconds(0);
  auto done = Offering({"validate-status", "--vl", locator, "--output", "json"});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(nlohmann::json::parse(done.out)["state"], "valid");

  // A package the sandbox fails ends "invalid".
  ASSERT_EQ(Offering({"create", "--catalog", "Dev Catalog", "--zipurl",
                      "https://charts.example/fails-validation-1.0.0.tgz"})
                .status,
            0);
  const std::string failing = Locator("Dev Catalog", "fails-validation", "1.0.0");
  ASSERT_FALSE(failing.empty());
  // The duration is still zero, so this validation has ended by the time its status is asked for.
  ASSERT_EQ(Offering({"validate", "--vl", failing, "--cluster", "c", "--namespace", "n"}).status,
            0);
  // Without --wait an invalid result is simply shown; the test checks the text and leaves the
  // status open.
  auto invalid = Offering({"validate-status", "--vl", failing});
  EXPECT_NE(invalid.out.find("Invalid"), std::string::npos) << invalid.out;
}

TEST_F(OfferingLifecycleTest, PreinstallRunsThenSucceeds) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  JobSeconds(3600);
  auto started =
      Offering({"preinstall", "--vl", locator, "--cluster", "cl-1", "--namespace", "ns"});
  ASSERT_EQ(started.status, 0) << started.err;
  // The status is found from the locator and namespace alone; the cluster given at the start is
  // not repeated.
  auto running = Offering({"preinstall-status", "--vl", locator, "--namespace", "ns"});
  EXPECT_NE(running.out.find("Running"), std::string::npos) << running.out << running.err;
  // As with validations, the running job ends at once when its duration drops to zero.
  JobSeconds(0);
  auto done =
      Offering({"preinstall-status", "--vl", locator, "--namespace", "ns", "--output", "json"});
  ASSERT_EQ(done.status, 0) << done.err;
  auto status = nlohmann::json::parse(done.out);
  EXPECT_EQ(status["phase"], "Succeeded");
  EXPECT_EQ(status["exitCode"], 0);
}

TEST_F(OfferingLifecycleTest, PublishDeprecateRestore) {
  const std::string locator = Locator("Dev Catalog", "Redis HA", "7.1.0");
  // The order matters: every step starts from the state the one before it left, from a draft
  // through the three levels of publishing to deprecated.
  struct Step {
    std::string command;
    std::string state;  // the version's state afterwards
  } steps[] = {
      {"publish-to-account", "account-published"},
      {"publish-to-orvane", "orvane-published"},
      {"publish-to-public", "public-published"},
      {"deprecate", "deprecated"},
  };
  for (const Step& s : steps) {
    auto r = Offering({s.command, "--version-locator", locator});
    ASSERT_EQ(r.status, 0) << s.command << "\n" << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "OK\n");
    // The state is read back after each command, so a command that printed OK without moving the
    // version would be caught.
    EXPECT_EQ(State("Dev Catalog", "Redis HA", "7.1.0"), s.state) << s.command;
  }
  auto restored = Offering({"restore", "--version-locator", locator});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(restored.out, "Restoring Redis HA...\nOK\n");
  // Restoring does not bring back the published version under its old number: the result is a
  // draft called 7.1.0-draft, so it has to be looked up by that name.
  EXPECT_EQ(State("Dev Catalog", "Redis HA", "7.1.0-draft"), "draft");
}

TEST_F(OfferingLifecycleTest, RefusalsByRightAndState) {
  const std::string team = "Équipe Données – Zürich";
  const std::string no_rights = Locator(team, "Jupyter Notebook Server", "3.0.0");
  const std::string prod = Locator("Production Apps", "NGINX Ingress Controller", "4.2.1");
  // Rights and states are refused with different messages. The same unpublished version fails to
  // publish for lack of permission, but fails to deprecate or restore because of its state.
  // Without a locator, publish-to-account asks for the flag while publish-to-public reports that
  // it found no catalog.
  struct Case {
    std::vector<std::string> args;
    std::string err_part;
  } cases[] = {
      {{"publish-to-account", "--vl", no_rights}, "You do not have the permission to promote"},
      {{"publish-to-orvane", "--vl", no_rights}, "You do not have the permission to promote"},
      {{"publish-to-public", "--vl", prod}, "has not been granted permission to publish this"},
      {{"publish-to-account"}, "The version-locator flag is required."},
      {{"publish-to-public"}, "Could not find the catalog specified."},
      {{"deprecate", "--vl", no_rights}, "This command can only be used on published versions."},
      {{"restore", "--vl", no_rights}, "This command can only be used on deprecated versions."},
  };
  for (const auto& c : cases) {
    auto r = Offering(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.args[0] << "\n" << r.err;
  }
  // The refused commands must leave the version a draft, so a message that came after the change
  // had been made would not pass.
  EXPECT_EQ(State(team, "Jupyter Notebook Server", "3.0.0"), "draft") << "nothing changed";
}

TEST_F(OfferingLifecycleTest, CategoriesStayOnTheOffering) {
  auto options = Offering({"category-options"});
  ASSERT_EQ(options.status, 0) << options.err;
  EXPECT_NE(options.out.find("Storage"), std::string::npos);

  // Part of the name is enough to select the offering: "VPC" stands for VPC Landing Zone.
  auto networking = Offering({"categories", "--catalog", "Dev Catalog", "--offering", "VPC"});
  ASSERT_EQ(networking.status, 0) << networking.err;
  EXPECT_NE(networking.out.find("OK\nName "), std::string::npos) << networking.out;
  EXPECT_NE(networking.out.find("Networking   network,networking"), std::string::npos);

  // A freshly imported offering has no tags, so no categories.
  ASSERT_EQ(Offering({"create", "--catalog", "Dev Catalog", "--zipurl",
                      "https://charts.example/my-app-1.0.0.tgz"})
                .status,
            0);
  auto none = Offering({"categories", "--catalog", "Dev Catalog", "--offering", "my-app"});
  // Having no categories is an ordinary answer with status 0, not an error.
  ASSERT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("No categories found."), std::string::npos) << none.out;

  auto added = Offering({"add-category", "--catalog", "Dev Catalog", "--offering", "my-app",
                         "--category", "storage"});
  ASSERT_EQ(added.status, 0) << added.err;
  // A successful addition prints nothing on standard output, so the next command has to show that
  // it was stored.
  EXPECT_EQ(added.out, "");
  auto listed = Offering(
      {"categories", "--catalog", "Dev Catalog", "--offering", "my-app", "--output", "json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The category is kept on the offering as a tag, in lower case as it was given.
  EXPECT_EQ(nlohmann::json::parse(listed.out)[0]["tags"][0], "storage");
  auto again = Offering({"add-category", "--catalog", "Dev Catalog", "--offering", "my-app",
                         "--category", "Storage"});
  // "Storage" counts as the tag "storage" added before: the comparison ignores case, so the same
  // category is not added twice.
  EXPECT_EQ(again.out, "the tag provided is already in use for this offering\n");
}

}  // namespace
}  // namespace e2e
