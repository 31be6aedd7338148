/*
 * Checks the reader that walks JSON text value by value, from whole strings and from sources that
 * deliver it in chunks. Object and Array call back for each member or element, and the callback
 * must consume exactly that value, by reading or skipping it, before it returns. Errors travel
 * back through those callbacks to the outermost call, and End then checks that nothing but blanks
 * is left. The chunked tests take the result for the uncut text as the reference and compare
 * values, error messages and offsets, so they hold whatever the chunk sizes are.
 */
#include "json/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/chunk_source.h"

namespace json {
namespace {

TEST(ReaderTest, ReadsNestedValuesMemberByMember) {
  Reader r(R"( {"a": [1, "x\u00e9\ud83d\ude00\n"], "b": {"c": null}, "d": true} )");
  std::vector<std::string> seen;
  // The key arrives before its value is read, so the callback can choose how to read it. Returning
  // without consuming the value would leave the reader standing in front of it.
  auto err = r.Object([&](const std::string& key) -> base::Error {
    seen.push_back(key);
    if (key == "a") {
      return r.Array([&]() -> base::Error {
        // Peek tells the type without consuming the value; the typed read that follows does that.
        auto t = r.Peek();
        if (*t == Reader::Type::kNumber) {
          EXPECT_EQ(*r.Number(), 1);
          return {};
        }
        EXPECT_EQ(*r.String(), "xé😀\n");
        return {};
      });
    }
    // Skipping "b" passes over its inner object without calling back, which is why "c" is not
    // among the keys seen.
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

// Size is judged by the whole number, not by its exponent: 0.0000001e-320 is 1e-327 and reads as
// zero, while 100000e304 and 0.001e312 are both 1e309 and fail. An exponent with too many digits
// for any integer type must still count as very small. 5e-324, the smallest double above zero, is
// kept.
TEST(ReaderTest, NumbersTooSmallForADoubleReadAsZeroAndTooLargeOnesFail) {
  struct Case {
    const char* text;
    double value;
  } zeros[] = {{"1e-400", 0.0},   {"-1e-400", -0.0},        {"0.0000001e-320", 0.0},
               {"12345e-330", 0.0}, {"1e-400345678901234567890", 0.0}, {"5e-324", 5e-324}};
  for (const Case& c : zeros) {
    Reader r(c.text);
    auto d = r.Number();
    ASSERT_TRUE(d.has_value()) << c.text << ": " << d.error().message();
    EXPECT_EQ(*d, c.value) << c.text;
    // -0.0 == 0.0 holds, so the sign of a vanished negative number has to be compared separately.
    EXPECT_EQ(std::signbit(*d), std::signbit(c.value)) << c.text;
  }
  for (const char* text : {"1e400", "-1.8e308", "100000e304", "0.001e312"}) {
    Reader r(text);
    EXPECT_FALSE(r.Number().has_value()) << text;
  }
}

TEST(ReaderTest, InvalidUtf8AndLoneSurrogatesBecomeReplacementCharacters) {
  Reader r("\"a\xff\\ud800b\"");
  // The literal is split before "b" because "b" is a hex digit and would be taken into the \xBD
  // escape.
  EXPECT_EQ(*r.String(), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST(ReaderTest, StringViewPointsIntoTheTextUnlessTheStringChanges) {
  const std::string text = R"(["plain", "caf\u00e9", "ü", "a\nb", "bad)" "\xff" R"("])";
  Reader r(text);
  // Takes the decoded text when a string can't be viewed in place. It is reused for each element,
  // so a view is good only until the next read, and the callback copies it.
  std::string scratch;
  std::vector<std::pair<std::string, bool>> seen;  // text, viewed in place
  ASSERT_TRUE(r.Array([&]() -> base::Error {
                 auto view = r.StringView(scratch);
                 if (!view) return view.error();
                 // A view that lies within the bounds of `text` was not copied.
                 bool in_text = view->data() >= text.data() &&
                                view->data() + view->size() <= text.data() + text.size();
                 seen.emplace_back(std::string(*view), in_text);
                 return {};
               }).ok());
  // Valid non-ASCII text such as "ü" is viewed in place; an escape or a replaced byte forces a
  // copy, because the decoded bytes differ from the written ones.
  std::vector<std::pair<std::string, bool>> want = {{"plain", true},
                                                    {"caf\xC3\xA9", false},
                                                    {"\xC3\xBC", true},
                                                    {"a\nb", false},
                                                    {"bad\xEF\xBF\xBD", false}};
  EXPECT_EQ(seen, want);
  Reader broken(R"("open)");
  EXPECT_FALSE(broken.StringView(scratch).has_value());
}

TEST(ReaderTest, EveryKindOfSpecialByteIsFoundAtEveryPositionOfALongString) {
  // Plain runs are scanned 16 and 8 bytes at a time; what ends a run must be seen wherever it is.
  struct Special {
    std::string raw;      // as written inside the JSON string
    std::string decoded;  // as read
  };
  // \x7f and the blank are ordinary characters here and must pass unchanged, next to the quotes,
  // escapes and non-ASCII bytes that need care.
  const Special specials[] = {
      {"\\n", "\n"}, {"\\\"", "\""}, {"\xc3\xa9", "\xc3\xa9"}, {"\xff", "\xEF\xBF\xBD"},
      {"\x7f", "\x7f"}, {" ", " "}, {"\\u0041", "A"},
  };
  for (const Special& sp : specials) {
    // Forty positions put the special byte at each place of a 16-byte step, of an 8-byte step and
    // of the remainder left after them.
    for (std::size_t at = 0; at < 40; ++at) {
      const std::string before(at, 'a'), after(39 - at, 'b');
      const std::string text = "\"" + before + sp.raw + after + "\"";
      Reader r(text);
      auto s = r.String();
      ASSERT_TRUE(s.has_value()) << at;
      EXPECT_EQ(*s, before + sp.decoded + after) << at;
    }
  }
  for (std::size_t at = 0; at < 40; ++at) {
    // The "x" behind the closing quote shows that a scan in wide steps does not run past the end
    // of the string.
    const std::string quoted = "\"" + std::string(at, 'a') + "\"x";
    Reader quote(quoted);
    EXPECT_EQ(*quote.String(), std::string(at, 'a'));
    // The control byte has twelve plain bytes after it, so it can also fall in the middle of a
    // wide step instead of at the end of the text.
    const std::string with_control =
        "\"" + std::string(at, 'a') + "\x01" + std::string(12, 'b') + "\"";
    Reader control(with_control);
    EXPECT_EQ(control.String().error().message(), "invalid character '\\x01' in string literal");
  }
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
      {"[1,,2]", "invalid character ',' looking for beginning of value"},
      {"{\"a\":1,}", "invalid character '}' looking for beginning of string"},
      {"{1:2}", "invalid character '1' looking for beginning of string"},
      {"[{\"a\":[1,{\"b\":\"c\"}]", "unexpected end of JSON input"},
      {"{\"a\":{\"b\":tru}}", "invalid character '}' in literal"},
  };
  // Skipping a value checks it as strictly as reading it.
  for (const auto& c : cases) {
    // Errors inside the value come from Skip, those behind it from End. For "01" the value is just
    // 0, so the 1 is reported as text after the top-level value.
    Reader r(c.text);
    base::Error err = r.Skip();
    if (err.ok()) err = r.End();
    EXPECT_EQ(err.message(), c.error) << c.text;
    Reader read(c.text);
    auto value = read.Any();
    EXPECT_EQ((value ? read.End() : value.error()).message(), c.error) << c.text;
  }
}

TEST(ReaderTest, APathThatEndsAtAMemberSelectsItWhole) {
  // In either order: naming a member whole wins over naming only some of what is below it.
  for (const Selection& s :
       {Selection{"kinds.plans.id", "kinds", "id"}, Selection{"kinds", "kinds.plans.id", "id"}}) {
    ASSERT_NE(s.Child("kinds"), nullptr);
    EXPECT_TRUE(s.Child("kinds")->Whole());
    EXPECT_TRUE(s.Child("id")->Whole());
    EXPECT_EQ(s.Child("label"), nullptr);
  }
  // Without a path that ends at "kinds" the member stays partial, and its children carry the
  // selection on: "versions" ends a path and is whole.
  const Selection partial = {"kinds.plans.id", "kinds.versions"};
  EXPECT_FALSE(partial.Child("kinds")->Whole());
  EXPECT_TRUE(partial.Child("kinds")->Child("versions")->Whole());
}

TEST(ReaderTest, DeepNestingFailsInsteadOfOverflowingTheStack) {
  std::string deep(100000, '[');
  Reader r(deep);
  // The nesting limit turns the input into an ordinary error long before all 100000 brackets are
  // entered.
  EXPECT_EQ(r.Skip().message(), "JSON nested too deeply");
}

// Walks one value with every kind of read and writes down what it saw, so that two readers of
// the same text can be compared.
base::Error Walk(Reader& r, std::string& out) {
  auto type = r.Peek();
  if (!type) return type.error();
  switch (*type) {
    case Reader::Type::kNull:
      out += "null ";
      return r.Null();
    case Reader::Type::kBool: {
      auto b = r.Bool();
      if (!b) return b.error();
      out += *b ? "true " : "false ";
      return {};
    }
    case Reader::Type::kNumber: {
      // The number is compared as written, so a 30-digit one can't hide a lost digit behind
      // rounding to double.
      auto n = r.NumberText();
      if (!n) return n.error();
      out += "#" + std::string(*n) + " ";
      return {};
    }
    case Reader::Type::kString: {
      auto s = r.String();
      if (!s) return s.error();
      out += "\"" + *s + "\" ";
      return {};
    }
    case Reader::Type::kArray:
      out += "[ ";
      return r.Array([&] { return Walk(r, out); });
    case Reader::Type::kObject:
      out += "{ ";
      return r.Object([&](const std::string& key) {
        // The offset after each key goes into the record too, so a reader that sees the right
        // values but counts bytes wrongly is caught.
        out += key + ": @" + std::to_string(r.Offset()) + " ";
        return Walk(r, out);
      });
  }
  return {};
}

// What a reader made of a text: the walk, the first error, the end check and the final offset.
std::string Outcome(Reader& r) {
  std::string out;
  base::Error err = Walk(r, out);
  // End is asked only after a clean walk, so the first error is the one reported.
  if (err.ok()) err = r.End();
  return out + "| " + err.message() + " | @" + std::to_string(r.Offset());
}

TEST(JsonReaderChunkedTest, ChunkedTextReadsLikeTheWholeText) {
  // The first part mixes escapes, pairs, broken UTF-8 and long numbers, where a cut can fall
  // inside a unit that must be decoded as one.
  const std::string docs[] = {
      R"( {"a": [1, "x\u00e9\ud83d\ude00\n"], "b": {"c": null}, "d": true} )",
      "[0, -12.5e+3, 1E-2, 123456789012345678901234567890, -0.0, 7]",
      "[true, false, null, [], {}, [[]], {\"\": {}}]",
      R"("\u00e9\u20ac\ud83d\ude00 )" "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"",
      R"("\\ \" \/ \b \f \n \r \t")",
      "\"\xff\xc3(\xe2\x82\xf0\x9f\x98 \xed\xa0\x80 \xc0\xaf\"",
      R"(["\ud83dx", "\ud83d\u0041", "\ud83d\ud83d\ude00", "\ude00", "\ud83d"])",
      "\"\xc3",
      R"({"a": 1, "b": [2, 3], "long key with blanks": "long value with blanks"}   )",
      "{\"id\": \"a\"}\n\n",
      // Malformed texts, each failing somewhere else.
      "",
      "   ",
      R"({"a": 1)",
      R"({"a" 1})",
      "[1 2]",
      "<html>",
      "\"a\nb\"",
      "01",
      "-",
      "tru",
      "nul",
      "fals!",
      "{} x",
      "1.",
      "1e",
      "1e+",
      "-x",
      R"("\u12G4")",
      R"("\u12)",
      R"("\q")",
      R"("abc)",
      R"("abc\)",
      R"({"a":})",
      R"({"a":1,})",
      "[1,]",
      R"({1: 2})",
      "[1}",
  };
  // A fixed seed gives the same splits on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (const std::string& doc : docs) {
    Reader whole(doc);
    const std::string want = Outcome(whole);
    // Fixed sizes first; doc.size() + 1 delivers the text in one piece and stays above zero for
    // the empty text.
    std::vector<std::vector<std::size_t>> splits = {{1}, {2}, {7}, {doc.size() + 1}};
    for (int k = 0; k < 3; ++k) {
      std::vector<std::size_t> sizes;
      // Draws sizes of 1 to 9 bytes until they cover the text; the step reads the size just
      // pushed.
      for (std::size_t total = 0; total < doc.size(); total += sizes.back()) {
        sizes.push_back(1 + random() % 9);
      }
      // The empty text draws no sizes, but the list needs one, not least because the failure
      // message prints sizes[0].
      if (sizes.empty()) sizes.push_back(1);
      splits.push_back(sizes);
    }
    for (const auto& sizes : splits) {
      testutil::ChunkSource source(doc, sizes);
      Reader chunked(source);
      EXPECT_EQ(Outcome(chunked), want) << doc << " in chunks of " << sizes[0] << ", ...";
    }
  }
}

// What Skip made of a text: its error or the end check's, and where it stopped.
std::string SkipOutcome(Reader& r) {
  base::Error err = r.Skip();
  if (err.ok()) err = r.End();
  return err.message() + " | @" + std::to_string(r.Offset());
}

TEST(JsonReaderChunkedTest, SkipDecidesTheSameWhereverTheInputIsCut) {
  const std::string docs[] = {
      R"({"a": [1, -2.5e+3, "x\u00e9\ud83d\ude00\n", true, false, null], "b": {"c": {}}, "d": []})",
      "[\"\xff\xc3(\xe2\x82 \xc3\xa9\", {\"k\xf0\x9f\x98\x80\": \"v\"}, [[[]]], 0]",
      R"( { "long key with blanks" : "a longer value, long enough for the sixteen-byte steps" } )",
      R"({"a":{"b":tru}})",
      R"({"a":[1,{"b":"c"}])",
      R"({"a":1,})",
      "[1,,2]",
      "[1,]",
      "[1 2]",
      R"({"a" 1})",
      R"({"a":})",
      R"({1:2})",
      "[01]",
      "[1.]",
      "[-]",
      "[1e+]",
      "[\"a\nb\"]",
      R"(["\q"])",
      R"(["\u12G4"])",
      R"(["\ud83d\u12G4"])",
      R"({"a": "abc)",
      "[nul]",
      "[<html>]",
      "[1}",
      R"({"a": 1])",
      "{} x",
  };
  for (const std::string& doc : docs) {
    Reader whole(doc);
    const std::string want = SkipOutcome(whole);
    // Reading the value stops at the same place with the same words.
    Reader read(doc);
    auto value = read.Any();
    base::Error err = value ? read.End() : value.error();
    // Skip and Any must agree on the offset as well as the message, so a caller may skip a value
    // it does not want without changing how bad input is reported.
    EXPECT_EQ(err.message() + " | @" + std::to_string(read.Offset()), want) << doc;
    // Two chunks, split at each position in turn; at the last one the first chunk holds the whole
    // text.
    for (std::size_t cut = 1; cut <= doc.size(); ++cut) {
      testutil::ChunkSource source(doc, {cut, doc.size()});
      Reader chunked(source);
      EXPECT_EQ(SkipOutcome(chunked), want) << doc << " cut at " << cut;
    }
    // Single bytes put a boundary inside every token at once, which one cut can't do.
    testutil::ChunkSource bytes(doc, {1});
    Reader one_by_one(bytes);
    EXPECT_EQ(SkipOutcome(one_by_one), want) << doc << " byte by byte";
  }
}

TEST(JsonReaderChunkedTest, AnyAndNumbersAcrossChunks) {
  const std::string doc = R"({"n": 31415.9265e-4, "s": "\ud83d\ude00", "l": [true, null]})";
  for (std::size_t size : {1, 2, 3, 5}) {
    testutil::ChunkSource source(doc, {size});
    Reader r(source);
    auto v = r.Any();
    ASSERT_TRUE(v.has_value()) << v.error().message();
    // The number, 3.14159265, is split between chunks at these sizes and must be put together
    // before it is converted, to equal what a parser given the whole text gets.
    EXPECT_EQ(*v, nlohmann::json::parse(doc)) << size;
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(JsonReaderChunkedTest, AtEndSeesOnlyBlanksLeft) {
  struct Case {
    const char* text;
    bool at_end;
  } cases[] = {{"", true}, {" \r\n\t ", true}, {"  x", false}, {"{}", false}};
  // No text at all counts as the end, like blanks alone. In one-byte chunks the blanks run out
  // several times before the answer is known, so an exhausted chunk must not pass for the end.
  for (const Case& c : cases) {
    Reader whole(c.text);
    EXPECT_EQ(whole.AtEnd(), c.at_end) << c.text;
    testutil::ChunkSource source(c.text, {1});
    Reader chunked(source);
    EXPECT_EQ(chunked.AtEnd(), c.at_end) << c.text;
  }
}

TEST(JsonReaderChunkedTest, DeepNestingFailsAcrossChunks) {
  std::string deep(100000, '[');
  // A thousand brackets per chunk: the depth has to be counted on from chunk to chunk.
  testutil::ChunkSource source(deep, {1000});
  Reader r(source);
  EXPECT_EQ(r.Skip().message(), "JSON nested too deeply");
}

TEST(JsonReaderChunkedTest, SkipToStepsOverChunksUnread) {
  const std::string doc = R"([{"a":1},)" + std::string(5000, ' ') + R"({"b":2}])";
  // The offset is 5009: one bracket, seven bytes of the first element, a comma and 5000 blanks.
  const std::size_t second = doc.find("{\"b\"");
  for (std::size_t size : {1, 7, 4096}) {
    testutil::ChunkSource source(doc, {size});
    Reader r(source);
    ASSERT_TRUE(r.Array([&] {
                   // Offset 1, right behind the opening bracket, marks the first element; the next
                   // call is for the second.
                   if (r.Offset() == 1) return r.Skip();
                   EXPECT_TRUE(r.SkipTo(second));
                   // Offsets stay those of the whole text after the jump, even where it passes
                   // over many chunks.
                   EXPECT_EQ(r.Offset(), second);
                   auto v = r.Any();
                   // If the read failed, null takes the place of the value and the comparison
                   // fails without touching a missing result.
                   EXPECT_EQ(v.value_or(nullptr), nlohmann::json({{"b", 2}}));
                   return base::Error();
                 }).ok())
        << size;
    EXPECT_TRUE(r.AtEnd());
    // A target beyond the end can't be reached and gives false.
    EXPECT_FALSE(r.SkipTo(doc.size() + 1));
  }
}

TEST(JsonReaderTest, AStretchReadsWithTheOffsetsAndNestingOfTheWholeText) {
  // The stretch of `[[...], {...}, x` from its second element on, two arrays deep.
  const std::string stretch = R"({"a":[[1]]},[)" + std::string(510, '[') + std::string(510, ']') + "], x";
  // The stretch is said to begin at offset 100 with two arrays already open.
  Reader r(stretch, 100, 2);
  EXPECT_EQ(r.Depth(), 2);
  ASSERT_TRUE(r.Skip().ok());
  // The first element, {"a":[[1]]}, is 11 bytes long, so 100 + 11.
  EXPECT_EQ(r.Offset(), 111u);
  // ArrayRest consumes the comma, which leaves the reader at the next element for the Skip below.
  EXPECT_EQ(r.ArrayRest(), Reader::After::kComma);
  EXPECT_EQ(r.Skip().message(), "JSON nested too deeply");  // 2 + 511 levels
  // Blanks before the bracket are passed over; text that ends or goes on with anything but a comma
  // or a closing bracket gives kOther.
  Reader rest("  ] ", 0, 1);
  EXPECT_EQ(rest.ArrayRest(), Reader::After::kClose);
  Reader other("x", 0, 1);
  EXPECT_EQ(other.ArrayRest(), Reader::After::kOther);
  Reader none("", 0, 1);
  EXPECT_EQ(none.ArrayRest(), Reader::After::kOther);
}

}  // namespace
}  // namespace json
