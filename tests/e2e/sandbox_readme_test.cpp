// The example of sandbox/README.md's section on testing your own scripts, run as written: the
// stand-ins under the names their package installs, on PATH, and the plug-in under test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/e2e_util.h"
#include "support/process.h"
#include "support/test_util.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kReadme =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "sandbox" / "README.md";
// The line before the block the suite runs.
constexpr std::string_view kMarker = "<!-- The test suite runs the following block as written";

// The shell block after the marker: the lines between "```sh" and "```".
std::string ExampleScript() {
  const std::string readme = testutil::ReadFile(kReadme.string());
  std::size_t at = readme.find(kMarker);
  if (at == std::string::npos) return "";
  at = readme.find("\n```sh\n", at);
  if (at == std::string::npos) return "";
  at += 7;
  const std::size_t end = readme.find("\n```\n", at);
  return end == std::string::npos ? "" : readme.substr(at, end - at + 1);
}

TEST(SandboxReadmeTest, TheExampleForTestingYourOwnScriptsRunsAsWritten) {
  const std::string script = ExampleScript();
  ASSERT_FALSE(script.empty()) << "no example block after the marker in sandbox/README.md";
  const fs::path built = fs::path(ZendelBinary()).parent_path() / "sandbox";
  if (!fs::exists(built / "zendel-sandbox")) {
    GTEST_SKIP() << "no stand-ins built beside " << ZendelBinary();
  }
  testutil::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  fs::create_symlink(built / "zendel-sandbox", bin / "zendel-sandbox");
  fs::create_symlink(built / "zendel-sandbox-skyctl", bin / "zendel-sandbox-skyctl");
  testutil::WriteFile(dir.Join("example.sh"), script);

  testutil::ProcessOptions options;
  const char* path = std::getenv("PATH");
  options.env = {{"PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
                 {"ZENDEL_PLUGIN", ZendelBinary()},
                 {"HOME", dir.path().string()},
                 {"TMPDIR", dir.path().string()}};
  options.timeout = std::chrono::seconds(60);
  auto r = testutil::RunProcess("/bin/bash", {dir.Join("example.sh")}, options);
  EXPECT_EQ(r.status, 0) << r.out << "\n" << r.err;
  EXPECT_TRUE(r.out.ends_with("all passed\n")) << r.out;
}

}  // namespace
}  // namespace e2e
