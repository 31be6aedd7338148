#include "json/writer.h"

#include <gtest/gtest.h>

namespace json {
namespace {

TEST(FormatDoubleTest, ShortestRoundTripWithExponentOnlyAtTheExtremes) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {3, "3"},          {1.5, "1.5"},       {-0.25, "-0.25"},   {0.1 + 0.2, "0.30000000000000004"},
      {1e20, "100000000000000000000"},       {1e21, "1e+21"},    {1e-6, "0.000001"},
      {1e-7, "1e-7"},    {1.5e300, "1.5e+300"}, {0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDouble(c.in), c.out) << c.in;
}

TEST(AppendQuotedTest, EscapesControlHtmlAndInvalidUtf8) {
  std::string out;
  AppendQuoted(out, "a<b>&\"\\\n\t\x01 é \xff \xe2\x80\xa8", true);
  EXPECT_EQ(out, R"("a\u003cb\u003e\u0026\"\\\n\t\u0001 é \ufffd \u2028")");
  out.clear();
  AppendQuoted(out, "<&>", false);
  EXPECT_EQ(out, "\"<&>\"");
}

TEST(AppendQuotedTest, EveryKindOfSpecialByteIsEscapedAtEveryPositionOfALongText) {
  // Plain runs are scanned 16 and 8 bytes at a time; what needs escaping must be seen anywhere.
  struct Case {
    std::string raw;
    std::string html;   // as written with HTML escaping
    std::string plain;  // and without
  };
  const Case cases[] = {
      {"\"", "\\\"", "\\\""},          {"\\", "\\\\", "\\\\"},
      {"\n", "\\n", "\\n"},              {"\x1f", "\\u001f", "\\u001f"},
      {"<", "\\u003c", "<"},              {">", "\\u003e", ">"},
      {"&", "\\u0026", "&"},              {"\xc3\xa9", "\xc3\xa9", "\xc3\xa9"},
      {"\xff", "\\ufffd", "\\ufffd"},      {"\x7f", "\x7f", "\x7f"},
      {" ", " ", " "},
  };
  for (const Case& c : cases) {
    for (std::size_t at = 0; at < 40; ++at) {
      const std::string before(at, 'a'), after(39 - at, 'b');
      std::string html, plain;
      AppendQuoted(html, before + c.raw + after, true);
      AppendQuoted(plain, before + c.raw + after, false);
      EXPECT_EQ(html, "\"" + before + c.html + after + "\"") << at;
      EXPECT_EQ(plain, "\"" + before + c.plain + after + "\"") << at;
    }
  }
}

TEST(WriterTest, CompactAndIndentedLayouts) {
  auto build = [](Writer& w) {
    w.BeginObject();
    w.Key("a");
    w.Int(1);
    w.Key("empty");
    w.BeginArray();
    w.EndArray();
    w.Key("list");
    w.BeginArray();
    w.String("x");
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    w.EndObject();
  };
  std::string compact, indented;
  Writer c(compact);
  build(c);
  Writer i(indented, Style{.indent = 4});
  build(i);
  EXPECT_EQ(compact, R"({"a":1,"empty":[],"list":["x",{}]})");
  EXPECT_EQ(indented,
            "{\n    \"a\": 1,\n    \"empty\": [],\n    \"list\": [\n        \"x\",\n        {}\n"
            "    ]\n}");
}

TEST(WriterTest, PlainKeysAreLaidOutAsOtherKeys) {
  for (int indent : {0, 4}) {
    std::string with_key, with_plain_key;
    Writer a(with_key, Style{.indent = indent}), b(with_plain_key, Style{.indent = indent});
    for (Writer* w : {&a, &b}) {
      w->BeginObject();
      for (std::string_view k : {"first", "second"}) {
        w == &a ? w->Key(k) : w->PlainKey(k);
        w->BeginObject();
        w == &a ? w->Key("inner") : w->PlainKey("inner");
        w->Int(1);
        w->EndObject();
      }
      w->EndObject();
    }
    EXPECT_EQ(with_plain_key, with_key) << indent;
  }
}

TEST(WriterTest, AnyWritesKeysSortedAndNumbersAsDoubles) {
  std::string out;
  Writer w(out);
  w.Any(nlohmann::json::parse(R"({"b":[3,1.50,true,null],"a":{"z":"<"}})"));
  EXPECT_EQ(out, R"({"a":{"z":"\u003c"},"b":[3,1.5,true,null]})");
}

}  // namespace
}  // namespace json
