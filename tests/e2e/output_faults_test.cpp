// Output that cannot be written is a failure, whether it goes to the standard output or to a
// file, and text from the services cannot drive the terminal.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

class OutputFaultsTest : public SandboxTest {};

constexpr char kFull[] = "FAILED\nCould not write the output: No space left on device\n\n";

TEST_F(OutputFaultsTest, LostOutputIsAFailureWithItsReason) {
  struct Case {
    const char* redirect;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {">/dev/full", {"list"}, kFull},
      {">/dev/full", {"list", "--output", "json"}, kFull},
      {">/dev/full", {"SendMetadata"}, kFull},
      // Help finds out itself and says so; the reason follows.
      {">/dev/full", {"help"}, std::string("FAILED\ncould not write help\n\n") + kFull},
      // A standard output open for reading only.
      {"1</dev/null", {"list"}, "FAILED\nCould not write the output: Bad file descriptor\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.redirect) + " " + c.args.front());
    stdout_redirect_ = c.redirect;
    auto r = Run(c.args);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, c.err);
  }
  // A command that failed for another reason keeps its status and message.
  stdout_redirect_ = ">/dev/full";
  auto failed = Run({"get", "--catalog", "no such catalog"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Could not find the catalog specified."), std::string::npos);
}

TEST_F(OutputFaultsTest, ACsvExportToAFullDeviceIsAFailure) {
  // results.csv is a node of the full device (the export does not follow symbolic links):
  // every record fits the buffer, and only the last flush meets the full device.
  work_dir_ = home_.Join("work");
  std::filesystem::create_directories(work_dir_);
  const std::string csv = work_dir_ + "/results.csv";
  if (mknod(csv.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "no device node for the full device: " << std::strerror(errno);
  }
  auto r = Run({"search", "--output", "csv"});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out, "OK\n");
  EXPECT_EQ(r.err, "FAILED\nError Writing to File. Try again\n\n");
}

TEST_F(OutputFaultsTest, ControlCharactersFromTheServiceAreShownNotObeyed) {
  const std::string name = "Evil\x1b]0;title\x07\x1b[2J\rName\xc2\x9b";
  ASSERT_EQ(Run({"create", "--name", name}).status, 0);

  auto table = Run({"list"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Evil\\x1b]0;title\\x07\\x1b[2J\\x0dName\\u009b"), std::string::npos)
      << table.out;
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(table.out.find('\r'), std::string::npos);

  // JSON stays what the service sent, in JSON's own escapes.
  auto json = Run({"list", "--output", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(R"("Evil\u001b]0;title\u0007\u001b[2J\rName)" "\xc2\x9b\""),
            std::string::npos)
      << json.out;

  // The catalog's own view names it in a tree.
  auto get = Run({"get", "--catalog", name});
  ASSERT_EQ(get.status, 0) << get.err;
  EXPECT_NE(get.out.find("Evil\\x1b]0;title"), std::string::npos) << get.out;
  EXPECT_EQ(get.out.find('\x1b'), std::string::npos) << get.out;
}

}  // namespace
}  // namespace e2e
