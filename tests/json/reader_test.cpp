#include "json/reader.h"

#include <gtest/gtest.h>

namespace json {
namespace {

TEST(ReaderTest, ReadsNestedValuesMemberByMember) {
  Reader r(R"( {"a": [1, "x\u00e9\ud83d\ude00\n"], "b": {"c": null}, "d": true} )");
  std::vector<std::string> seen;
  auto err = r.Object([&](const std::string& key) -> base::Error {
    seen.push_back(key);
    if (key == "a") {
      return r.Array([&]() -> base::Error {
        auto t = r.Peek();
        if (*t == Reader::Type::kNumber) {
          EXPECT_EQ(*r.Number(), 1);
          return {};
        }
        EXPECT_EQ(*r.String(), "xé😀\n");
        return {};
      });
    }
    return r.Skip();
  });
  ASSERT_TRUE(err.ok()) << err.message();
  EXPECT_TRUE(r.End().ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d"}));
}

TEST(ReaderTest, AnyTurnsNumbersIntoDoubles) {
  Reader r(R"({"n": 3, "f": 1.5, "l": [2]})");
  auto v = r.Any();
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE((*v)["n"].is_number_float());
  EXPECT_EQ((*v)["n"].get<double>(), 3.0);
  EXPECT_TRUE((*v)["l"][0].is_number_float());
}

TEST(ReaderTest, InvalidUtf8AndLoneSurrogatesBecomeReplacementCharacters) {
  Reader r("\"a\xff\\ud800b\"");
  EXPECT_EQ(*r.String(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(ReaderTest, MalformedInputGivesClearErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {"{\"a\": 1", "unexpected end of JSON input"},
      {"{\"a\" 1}", "invalid character '1' after object key"},
      {"[1 2]", "invalid character '2' after array element"},
      {"<html>", "invalid character '<' looking for beginning of value"},
      {"\"a\nb\"", "invalid character '\\x0a' in string literal"},
      {"01", "invalid character '1' after top-level value"},
      {"-", "unexpected end of JSON input"},
      {"tru", "unexpected end of JSON input"},
      {"{} x", "invalid character 'x' after top-level value"},
  };
  for (const auto& c : cases) {
    Reader r(c.text);
    base::Error err = r.Skip();
    if (err.ok()) err = r.End();
    EXPECT_EQ(err.message(), c.error) << c.text;
  }
}

TEST(ReaderTest, DeepNestingFailsInsteadOfOverflowingTheStack) {
  std::string deep(100000, '[');
  Reader r(deep);
  EXPECT_EQ(r.Skip().message(), "JSON nested too deeply");
}

}  // namespace
}  // namespace json
