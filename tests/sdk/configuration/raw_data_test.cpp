/*
 * Parses JSON text into RawMembers, changes some members and compares what Marshal writes with
 * fixed text or with MarshalRaw over an nlohmann map that got the same changes. ParseRawObject
 * acts as the reference for rejected input too, so both parsers must report the same message.
 */
#include "sdk/configuration/raw_data.h"

#include <gtest/gtest.h>

namespace sdk::configuration {
namespace {

TEST(RawMembersTest, MembersComeOutAsTheyWentInNumbersDigitForDigit) {
  RawMembers members;
  ASSERT_TRUE(members
                  .Unmarshal(R"({"b": 12345678901234567890123, "b2": 0.10,
                                 "a": {"z": [1.50, -0.0, 1E5, 1e400], "y": "\u00e9<"},
                                 "c": true, "d": null})")
                  .ok());
  // Keys come out sorted at both levels and the escaped é is decoded, while 1e400, too large for a
  // double, survives because numbers keep their source text.
  EXPECT_EQ(members.Marshal().value(), R"({
  "a": {
    "y": "é\u003c",
    "z": [
      1.50,
      -0.0,
      1E5,
      1e400
    ]
  },
  "b": 12345678901234567890123,
  "b2": 0.10,
  "c": true,
  "d": null
})");
}

// Where numbers are written in their shortest form, the members are written byte for byte as
// MarshalRaw writes the same map, changes included.
TEST(RawMembersTest, WritesWhatMarshalRawWritesOfTheSameMap) {
  // The inputs hold a repeated key, characters that HTML reserves, a surrogate pair, a line
  // separator and the invalid byte \xff; both writers must render them alike.
  const char* files[] = {
      "{}",
      R"({"k": "first", "k": "later wins", "gone": 1})",
      R"({"IAMToken": "Bearer a<b>&c", "n": [1, 2.5, 1e+21, -3, 1e-7], "e": {}, "l": []})",
      "{\"text\": \"\\ud83d\\ude00 \\u2028 \\n \xff\", \"deep\": {\"b\": {\"d\": 1, \"c\": [{}]}}}",
  };
  const nlohmann::json set = nlohmann::json::parse(R"({"x": [1, 2.5, "<"], "a": null})");
  for (const char* file : files) {
    SCOPED_TRACE(file);
    RawMembers members;
    ASSERT_TRUE(members.Unmarshal(file).ok());
    members.Set("set", set);
    members.Set("k", "replaced");
    members.Erase("gone");
    nlohmann::json map = ParseRawObject(file).value();
    map["set"] = set;
    map["k"] = "replaced";
    map.erase("gone");
    EXPECT_EQ(members.Marshal().value(), MarshalRaw(map));
  }
}

TEST(RawMembersTest, OnlyOneJSONObjectIsAccepted) {
  for (const char* bad : {"", "[1]", "\"text\"", "{} {}", R"({"a":})", "{\"a\":1"}) {
    SCOPED_TRACE(bad);
    RawMembers members;
    base::Error err = members.Unmarshal(bad);
    ASSERT_FALSE(err.ok());
    EXPECT_EQ(err.message(), ParseRawObject(bad).error().message());
  }
}

}  // namespace
}  // namespace sdk::configuration
