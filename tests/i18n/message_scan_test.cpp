#include "support/message_scan.h"

#include <gtest/gtest.h>

namespace testutil {
namespace {

TEST(MessageScanTest, FindsLiteralIdentifiersOfMessageCalls) {
  const char* source = R"src(
// T("in a comment") is not a call
/* T("nor in a block
   comment") */
auto a = T("Hello {{.Name}}", {{"Name", n}});
auto b = i18n::T(
    "Joined "
    "over lines");
auto c = T(variable);
auto d = T("start" + rest);
auto e = Make("Quote \" and\nnewline");
auto f = T(R"(raw "text")");
char g = '"'; auto h = NotT("x");
)src";
  std::vector<MessageCall> calls = MessageCalls(source, {"T", "Make"});
  std::vector<std::pair<std::string, int>> found;
  for (const auto& call : calls) found.emplace_back(call.id, call.line);
  EXPECT_EQ(found, (std::vector<std::pair<std::string, int>>{{"Hello {{.Name}}", 5},
                                                             {"Joined over lines", 7},
                                                             {"Quote \" and\nnewline", 11},
                                                             {"raw \"text\"", 12}}));
  EXPECT_EQ(StringLiterals("f(\"a\" \"b\", 'x', \"c\");"), (std::vector<std::string>{"ab", "c"}));
}

TEST(MessageScanTest, PlaceholdersAreTheNamesBetweenBraces) {
  EXPECT_EQ(Placeholders("{{.A}} and {{.B}} and {{.A}}"), (std::set<std::string>{"A", "B"}));
  EXPECT_TRUE(Placeholders("no {{ placeholder }} {{.Open").empty());
}

}  // namespace
}  // namespace testutil
