// The plug-in shell as the host sees it: metadata, completion, help, parser errors and exit
// statuses, configuration errors, tracing.

#include <nlohmann/json.hpp>

#include "base/timestamp.h"
#include "e2e/e2e_util.h"

namespace e2e {
namespace {

class ShellTest : public E2ETest {};

TEST_F(ShellTest, SendMetadataWritesCompactEscapedJsonWithEveryCommand) {
  auto r = Zendel({"SendMetadata"}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '}');  // no trailing newline
  EXPECT_EQ(r.out.find('\n'), std::string::npos);
  EXPECT_EQ(r.out.substr(0, 153),
            R"({"Name":"zendel","Aliases":null,"Version":{"Major":0,"Minor":7,"Build":3},)"
            R"("MinCliVersion":{"Major":0,"Minor":7,"Build":3},"Namespaces":[{"ParentName":"",)");
  EXPECT_NE(
      r.out.find(R"("SDKVersion":{"Major":0,"Minor":3,"Build":0},"DelegateBashCompletion":true})"),
      std::string::npos);
  // "<" and ">" of the usage lines are escaped.
  EXPECT_NE(r.out.find(R"(skyctl catalog search \u003cQUERY\u003e)"), std::string::npos);
  EXPECT_EQ(r.out.find('<'), std::string::npos);

  auto m = nlohmann::json::parse(r.out);
  ASSERT_EQ(m["Namespaces"].size(), 2u);
  EXPECT_EQ(m["Namespaces"][0]["Name"], "catalog filter");
  EXPECT_EQ(m["Namespaces"][1]["Name"], "catalog offering");
  ASSERT_EQ(m["Commands"].size(), 35u);
  EXPECT_EQ(m["Commands"][34]["Name"], "search");
  EXPECT_EQ(m["Commands"][34]["Flags"][4]["Name"], "region,r");
  for (const auto& c : m["Commands"]) EXPECT_FALSE(c["Hidden"].get<bool>());
}

TEST_F(ShellTest, SendMetadataWithExtraWordsIsACommandLine) {
  auto r = Zendel({"SendMetadata", "extra"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("Command not found: 'skyctl catalog SendMetadata'"), std::string::npos);
}

TEST_F(ShellTest, HumanReadableMetadataIgnoresExtraWords) {
  auto r = Zendel({"metadata", "extra", "words"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 77),
            "{Name:zendel Aliases:[] Version:0.7.3 MinCliVersion:0.7.3 Namespaces:[{Parent");
  EXPECT_NE(r.out.find(" SDKVersion:0.0.0 DelegateBashCompletion:true}\n"), std::string::npos);
}

TEST_F(ShellTest, CompletionListsTheWordsOfTheLevel) {
  auto top = Zendel({"SendCompletion"});
  EXPECT_EQ(top.status, 0);
  EXPECT_EQ(top.out, "create\ndelete\nfilter\nget\nlist\noffering\nofferings\nsearch\nhelp\nh\n");
  auto group = Zendel({"SendCompletion", "filter"});
  EXPECT_EQ(group.out.substr(0, 19), "get\noptions\ndelete\n");
  auto leaf = Zendel({"SendCompletion", "get"});
  EXPECT_EQ(leaf.out, "--catalog\n--output\n--public\n");
}

TEST_F(ShellTest, HelpOfACommandShowsItsSections) {
  auto r = Zendel({"get", "--help"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "NAME:\n"
            "   skyctl catalog get - skyctl catalog get [--catalog CATALOG] [--output OUTPUT] "
            "[--public]\n\n"
            "USAGE:\n   skyctl catalog get [command options] [arguments...]\n\n"
            "CATEGORY:\n   Zendel Commands\n\n"
            "DESCRIPTION:\n   Get catalog details\n\n"
            "OPTIONS:\n"
            "   --catalog value, -c value  Specify the catalog name or ID.\n"
            "   --output value             Optional: Specify output format, only JSON is supported "
            "now. The default is terminal display.\n"
            "   --public                   Optional: Choose to interact with the public catalog "
            "instead of your private catalogs.\n");
}

TEST_F(ShellTest, BehaviourDecidesWhichListCommandIsShown) {
  auto plain = Zendel({"help"});
  EXPECT_NE(plain.out.find("     offerings  skyctl catalog offerings --catalog CATALOG"),
            std::string::npos);
  auto group = Zendel({"help"}, "catalog offering");
  EXPECT_EQ(group.out.find("     list  "), std::string::npos);

  auto beta = Zendel({"help"}, "catalog offering", {{"KT_BETA_VERSION", "0.4"}});
  EXPECT_NE(beta.out.find("     list    skyctl catalog offering list --catalog CATALOG"),
            std::string::npos);
  auto top = Zendel({"help"}, "catalog", {{"KT_BETA_VERSION", "0.4"}});
  EXPECT_EQ(top.out.find("offerings"), std::string::npos);
}

TEST_F(ShellTest, ExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    std::string ns;
    int status;
    std::string out_part;
    std::string err_part;
  } cases[] = {
      {{"bogus"}, "catalog", 0, "COMMANDS:", "Command not found: 'skyctl catalog bogus'\n\n"},
      {{"nope"},
       "catalog offering",
       0,
       "skyctl catalog offering command",
       "Command not found: 'skyctl catalog offering nope'"},
      {{"delete", "--bogus"},
       "catalog",
       1,
       "Incorrect Usage: flag provided but not defined: -bogus\n\nNAME:",
       "FAILED\nflag provided but not defined: -bogus\n\n"},
      {{"get", "--catalog"},
       "catalog",
       1,
       "Incorrect Usage: flag needs an argument: -catalog",
       "FAILED\nflag needs an argument: -catalog\n"},
      {{"create-draft"},
       "catalog offering",
       1,
       "",
       "FAILED\nThe version-locator flag is required."},
      {{}, "", 0, "COMMANDS:", ""},
  };
  for (const auto& c : cases) {
    auto r = Zendel(c.args, c.ns);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out_part), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
  }
}

TEST_F(ShellTest, HostileArgumentsNeverCrash) {
  std::string huge(100000, 'x');
  const std::vector<std::vector<std::string>> lines = {
      {"get", "--catalog", "\xff\xfe\x80"},
      {"\xff\xfe"},
      {"get", "--" + huge},
      {huge},
      {"get", "---x"},
      {"get", "-", "--", "--output"},
      {"", "", ""},
      {"get", "="},
  };
  for (const auto& args : lines) {
    auto r = Zendel(args);
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 2)
        << r.status << r.err.substr(0, 200);
    EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos);
  }
}

TEST_F(ShellTest, UndecodableHostConfigurationStopsAndIsLeftUntouched) {
  const std::string broken = "{\"IAMToken\": \"Bearer abc\", ";
  testutil::WriteFile(ConfigPath(), broken);
  auto r = Zendel({"list"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("configuration error: "), std::string::npos) << r.err;
  EXPECT_EQ(testutil::ReadFile(ConfigPath()), broken);
}

TEST_F(ShellTest, TraceFileGetsTimeStampedLines) {
  std::string trace = home_.Join("trace.log");
  auto r = Zendel({"help"}, "catalog", {{"SKYCTL_TRACE", trace}});
  ASSERT_EQ(r.status, 0);
  std::string text = testutil::ReadFile(trace);
  EXPECT_NE(text.find(" ] running kintra plugin version 0.7.3 with behavior 0.1"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.substr(0, 2), "[ ");
  // "FALSE" makes the kit's logger silent.
  auto silent = Zendel({"help"}, "catalog", {{"SKYCTL_TRACE", "FALSE"}});
  EXPECT_EQ(silent.err, "");
}

TEST_F(ShellTest, UpdateNoticeFromAFreshCacheWithoutARequest) {
  testutil::WriteFile(home_.Join("plugins/zendel/config.json"),
                      R"({"latest-prod-version":"0.7.10","latest-prod-version-checked":")" +
                          base::Timestamp::Now().RFC3339Seconds() + R"("})");
  auto r = Zendel({"help"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 80),
            "\nPlugin version 0.7.10 is now available. To update run: skyctl plugin update kin");
}

}  // namespace
}  // namespace e2e
