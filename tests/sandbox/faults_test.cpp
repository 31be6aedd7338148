/*
 * Checks fault rules without a server: parsing them from text and JSON, printing them, matching
 * requests and using them up. ParseFaultRule and FaultRuleFromJSON lead to the same kind of rule,
 * so the JSON tests check their results through Text() as well as ToJSON(). A FaultList then hands
 * out rules in the order they were added and counts down the limited ones. Error messages are
 * compared in full, so a change of wording in the parser must be made here too.
 */
#include "sandbox/faults.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

// The compact form has an uppercase method, single blanks and a fixed field order with times last.
// For example, "DELETE x times=1 cut=0" becomes "DELETE x cut=0 times=1".
TEST(SandboxFaultRuleTest, GoodRulesParseToTheirCompactForm) {
  struct Case {
    std::string text;
    std::string compact;
  } cases[] = {
      {"GET ^/api/v1-beta/catalogs status=503 retry-after=2 times=3",
       "GET ^/api/v1-beta/catalogs status=503 retry-after=2 times=3"},
      {"* /offerings delay=1500", "* /offerings delay=1500"},
      {"GET /versions/ cut=100", "GET /versions/ cut=100"},
      {"get . trickle=10/500", "GET . trickle=10/500"},
      {"  POST\t/x   status=429  delay=20 ", "POST /x status=429 delay=20"},
      {"DELETE x times=1 cut=0", "DELETE x cut=0 times=1"},
      {"PATCH [a-z]+\\d{2} delay=5 trickle=1/0", "PATCH [a-z]+\\d{2} delay=5 trickle=1/0"},
      {"HEAD / status=204", "HEAD / status=204"},
  };
  for (const Case& c : cases) {
    auto rule = ParseFaultRule(c.text);
    ASSERT_TRUE(rule.has_value()) << c.text << ": " << rule.error().message();
    EXPECT_EQ(rule->Text(), c.compact);
    auto again = ParseFaultRule(rule->Text());
    ASSERT_TRUE(again.has_value()) << again.error().message();
    EXPECT_EQ(again->Text(), c.compact) << "the compact form parses to the same rule";
  }
}

// The numeric cases sit just outside the limits, such as 99 and 600 for a range of 100 to 599.
// "5x3" shows that the whole value must be a number, not just its start. times alone is refused
// because it limits an action without naming one.
TEST(SandboxFaultRuleTest, BadRulesSayWhatIsWrong) {
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "give METHOD PATH ACTION..."},
      {"GET", "no path expression after the method"},
      {"FETCH / status=500",
       "unknown method \"FETCH\" (give GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS or *)"},
      {"GET ( status=500", "bad path expression \"(\": missing ): ("},
      {"GET / status", "\"status\" is not FIELD=VALUE"},
      {"GET / colour=red",
       "unknown field \"colour\" (give status, retry-after, delay, cut, trickle or times)"},
      {"GET / status=99", "status must be an HTTP status from 100 to 599, not \"99\""},
      {"GET / status=600", "status must be an HTTP status from 100 to 599, not \"600\""},
      {"GET / status=5x3", "status must be an HTTP status from 100 to 599, not \"5x3\""},
      {"GET / status=500 status=502", "status is given twice"},
      {"GET / times=3", "no action: give status, delay, cut or trickle"},
      {"GET / status=500 cut=10", "status, cut and trickle exclude each other"},
      {"GET / cut=1 trickle=1/1", "status, cut and trickle exclude each other"},
      {"GET / delay=5 retry-after=2", "retry-after needs a status"},
      {"GET / delay=0", "delay must be a number of milliseconds from 1 to 3600000, not \"0\""},
      {"GET / delay=-5", "delay must be a number of milliseconds from 1 to 3600000, not \"-5\""},
      {"GET / status=500 times=0",
       "times must be a number of requests from 1 to 1000000000, not \"0\""},
      {"GET / cut=", "cut must be a number of bytes from 0 to 1000000000000, not \"\""},
      {"GET / trickle=10",
       "trickle must be BYTES/MS (bytes from 1 to 1000000000, milliseconds from 0 to 3600000), "
       "not \"10\""},
      {"GET / trickle=0/10",
       "trickle must be BYTES/MS (bytes from 1 to 1000000000, milliseconds from 0 to 3600000), "
       "not \"0/10\""},
  };
  for (const Case& c : cases) {
    auto rule = ParseFaultRule(c.text);
    ASSERT_FALSE(rule.has_value()) << c.text;
    EXPECT_EQ(rule.error().message(), "bad fault rule \"" + c.text + "\": " + c.reason);
  }
}

TEST(SandboxFaultRuleTest, TheJSONFormHasTheFieldsOfTheTextForm) {
  auto rule = FaultRuleFromJSON(nlohmann::json::parse(
      R"({"method":"get","path":"^/api","status":429,"retry-after":1,"times":2})"));
  ASSERT_TRUE(rule.has_value()) << rule.error().message();
  EXPECT_EQ(rule->Text(), "GET ^/api status=429 retry-after=1 times=2");
  // The text comes first in the output, so the object keeps insertion order instead of sorting its
  // keys. "left" starts at the value of times, because no request has used the rule yet.
  EXPECT_EQ(rule->ToJSON().dump(),
            R"({"text":"GET ^/api status=429 retry-after=1 times=2","method":"GET",)"
            R"("path":"^/api","status":429,"retry-after":1,"times":2,"left":2})");
  auto trickle = FaultRuleFromJSON(
      nlohmann::json::parse(R"({"method":"*","path":".","trickle":"10/500","delay":3})"));
  ASSERT_TRUE(trickle.has_value()) << trickle.error().message();
  // The delay was given after the trickle but is printed before it, in the same fixed order as the
  // text form.
  EXPECT_EQ(trickle->ToJSON().dump(),
            R"({"text":"* . delay=3 trickle=10/500","method":"*","path":".","delay":3,)"
            R"("trickle":"10/500","left":null})");

  // Types are strict here: a status in quotes and a fractional delay are both refused. "left" is
  // part of the output only and is refused as input. A blank in the path is refused because the
  // text form separates its parts by blanks, so such a rule could not be parsed again.
  struct Case {
    std::string json;
    std::string reason;
  } cases[] = {
      {R"(["GET","/"])", "a rule in JSON is an object"},
      {R"({"path":"/","status":500})", "no \"method\""},
      {R"({"method":"GET","status":500})", "no \"path\""},
      {R"({"method":"GET","path":"/","status":"503"})", "\"status\" must be a whole number"},
      {R"({"method":"GET","path":"/","delay":1.5})", "\"delay\" must be a whole number"},
      {R"({"method":"GET","path":"/","trickle":10})", "\"trickle\" must be a string \"BYTES/MS\""},
      {R"({"method":"GET","path":"a b","cut":1})",
       "the path expression holds a blank (write \\s or \\x20)"},
      {R"({"method":"GET","path":"","cut":1})", "the path expression is empty"},
      {R"({"method":"GET","path":"/","cut":1,"left":2})",
       "unknown field \"left\" (give status, retry-after, delay, cut, trickle or times)"},
      {R"({"method":"GET","path":"/","status":700})",
       "status must be an HTTP status from 100 to 599, not \"700\""},
  };
  for (const Case& c : cases) {
    const nlohmann::json object = nlohmann::json::parse(c.json);
    auto bad = FaultRuleFromJSON(object);
    ASSERT_FALSE(bad.has_value()) << c.json;
    // The message prints the parsed object, so the expected text is built from the same dump, with
    // sorted keys, and not from the literal above.
    EXPECT_EQ(bad.error().message(), "bad fault rule " + object.dump() + ": " + c.reason);
  }
}

// The expression may match anywhere in the path unless it is anchored. "/versions/" is found in
// the middle, while "^/api" does not match a path that begins with /ui. "catalogs$" misses the
// path with a trailing slash, and "%20" matches because the path is compared in its encoded form.
TEST(SandboxFaultRuleTest, MatchesTheMethodAndSearchesThePath) {
  struct Case {
    std::string rule;
    std::string method;
    std::string path;
    bool matches;
  } cases[] = {
      {"GET ^/api/v1-beta/catalogs status=500", "GET", "/api/v1-beta/catalogs", true},
      {"GET ^/api/v1-beta/catalogs status=500", "GET", "/api/v1-beta/catalogs/c1/offerings", true},
      {"GET ^/api/v1-beta/catalogs status=500", "POST", "/api/v1-beta/catalogs", false},
      {"GET ^/api/v1-beta/catalogs status=500", "GET", "/ui/v1/api/v1-beta/catalogs", false},
      {"* /versions/ cut=1", "DELETE", "/api/v1-beta/versions/c1.v1", true},
      {"* /versions/ cut=1", "GET", "/api/v1-beta/offerings", false},
      {"GET catalogs$ delay=1", "GET", "/api/v1-beta/catalogs/", false},
      {"GET %20 delay=1", "GET", "/api/v1-beta/catalogs/a%20b", true},
  };
  for (const Case& c : cases) {
    auto rule = ParseFaultRule(c.rule);
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    EXPECT_EQ(rule->Matches(c.method, c.path), c.matches) << c.rule << " on " << c.path;
  }
}

TEST(SandboxFaultListTest, TheFirstRuleWithUsesLeftApplies) {
  FaultList faults;
  EXPECT_FALSE(faults.Take("GET", "/a").has_value()) << "no rules, no fault";
  for (const char* text : {"GET ^/a status=503 times=2", "GET . status=500"}) {
    auto rule = ParseFaultRule(text);
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    faults.Add(std::move(*rule));
  }
  std::vector<int> statuses;
  for (const char* path : {"/a", "/b", "/a", "/a", "/b"}) {
    auto fault = faults.Take("GET", path);
    // 0 stands for no fault, which no rule can produce because a status starts at 100.
    statuses.push_back(fault ? fault->status : 0);
  }
  // The first two requests for /a use up the 503 rule. The third passes over it to the catch-all,
  // which also answers both requests for /b.
  EXPECT_EQ(statuses, (std::vector<int>{503, 500, 503, 500, 500}));
  EXPECT_EQ(faults.rules()[0].left, 0) << "a used-up rule stays listed";
  EXPECT_EQ(faults.rules()[1].left, std::nullopt) << "unlimited";
  // The catch-all accepts any of these paths but only for GET, so a POST finds no rule.
  EXPECT_FALSE(faults.Take("POST", "/a").has_value());
  faults.Clear();
  EXPECT_TRUE(faults.empty());
}

}  // namespace
}  // namespace sandbox
