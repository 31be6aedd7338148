/*
 * Checks how the outcome of a run becomes the exit status of the process, using a table of errors.
 * The kind of error decides first; for a fatal stop the message and the moment it happened count
 * as well.
 */
#include "plugin/exit_status.h"

#include <gtest/gtest.h>

#include "plugin/commands/cliutils/runner.h"

namespace plugin {
namespace {

TEST(ExitStatusTest, OneStatusForEveryEnding) {
  auto usage = base::Error::Make<commands::cliutils::UsageError>("Incorrect Usage.",
                                                                 [] { return base::Error(); });
  // With during_run true, a message that is a number as a whole becomes the status: "3" gives 3,
  // but "3 apples" and "" give 1. With it false the status is 2, even for "3".
  auto fatal = [](const char* message, bool during_run) {
    return base::Error::Make<FatalStop>(message, during_run);
  };
  struct Case {
    const char* label;
    base::Error outcome;
    int status;
  } cases[] = {
      {"success", {}, 0},
      {"command error", base::Error::New("Could not find the catalog specified."), 1},
      {"usage error", usage, 2},
      {"no help topic", base::Error::Make<NoHelpTopic>(), 3},
      {"fatal stop during the run", fatal("invalid command behavior", true), 1},
      {"fatal stop with a number during the run", fatal("3", true), 3},
      {"fatal stop with a number and more", fatal("3 apples", true), 1},
      {"fatal stop with an empty message", fatal("", true), 1},
      {"fatal stop outside the run", fatal("configuration error: x", false), 2},
      {"number outside the run", fatal("3", false), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitStatusOf(c.outcome), c.status) << c.label;
}

}  // namespace
}  // namespace plugin
