/*
 * Checks how JSON text is produced: numbers and quoted strings, compact and indented layouts, and
 * a folded form that an Unfolder expands again. Several tests make the same calls on two writers
 * and compare the results, so that one output is the reference for the other. For folded text the
 * reference is a plain Writer with the same indent, and the folded bytes are handed over whole,
 * one at a time, or cut in two.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace json {
namespace {

TEST(FormatDoubleTest, ShortestRoundTripWithExponentOnlyAtTheExtremes) {
  // 0.1 + 0.2 is not the double nearest to 0.3, so it takes all 17 digits to read back as the same
  // value. The pairs 1e20 and 1e21, and 1e-6 and 1e-7, stand on either side of the points where
  // the exponent form begins.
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
      // There are 39 plain bytes in every text, `at` of them in front. A one-byte case thus makes
      // 40 bytes, two blocks of 16 and one of 8, and visits each position in them. The two-byte é
      // also falls across block edges: with at = 15 it takes bytes 15 and 16.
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
  // Empty containers stay closed up as [] and {} even when indented; only those with content are
  // broken over lines.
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
        // These names need no escaping, so both calls must give the same bytes. Two names in the
        // outer object cover a key after a comma as well as a first key.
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
  // nlohmann::json keeps object keys sorted, which puts a before b, and it parses 1.50 to a
  // double, so the final zero is gone before the writer sees it.
  w.Any(nlohmann::json::parse(R"({"b":[3,1.50,true,null],"a":{"z":"<"}})"));
  EXPECT_EQ(out, R"({"a":{"z":"\u003c"},"b":[3,1.5,true,null]})");
}

// What an Unfolder makes of folded text handed to it in the given pieces.
std::string Unfolded(const std::vector<std::string_view>& pieces, Style style) {
  std::string out;
  // One unfolder takes all the pieces in order: a cut may fall anywhere in the text, so what it
  // has learned from earlier pieces must carry over.
  Unfolder unfolder(style);
  for (std::string_view piece : pieces) {
    unfolder.Unfold(piece, [&](std::string_view text) {
      EXPECT_FALSE(text.empty());
      out += text;
    });
  }
  return out;
}

TEST(UnfolderTest, LaysOutFoldedTextAsTheWriterWritesItWhereverTheTextIsCut) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> write;
  };
  // Gives a function that writes n records. When shuffled, record i has no id if i is a multiple
  // of 3, and calls its text updated if i is odd: record 0 has label without id, record 1 has id
  // and updated, record 3 has updated without id.
  auto records = [](int n, bool shuffled) {
    return [n, shuffled](Writer& w) {
      w.BeginArray();
      for (int i = 0; i < n; ++i) {
        w.BeginObject();
        // Some members left out and the order changed now and then, as optional members do.
        if (!shuffled || i % 3 != 0) {
          w.PlainKey("id");
          w.String("id-" + std::to_string(i));
        }
        w.PlainKey(shuffled && i % 2 ? "updated" : "label");
        w.String("<b>\xc3\xa9\xff\n");
        w.PlainKey("filters");
        w.BeginObject();
        w.PlainKey("include_all");
        w.Bool(i % 2 == 0);
        w.PlainKey("id");  // the same name one level down
        w.BeginObject();
        w.EndObject();
        w.EndObject();
        w.PlainKey("tags");
        w.BeginArray();
        // Writes i % 3 numbers, so the lists go through lengths 0, 1 and 2, the empty one
        // included.
        for (int t = 0; t < i % 3; ++t) w.Int(t);
        w.EndArray();
        w.EndObject();
      }
      w.EndArray();
    };
  };
  const Case cases[] = {
      {"text", [](Writer& w) { w.String("plain \x01 \"quoted\""); }},
      {"number", [](Writer& w) { w.Double(-1.5e300); }},
      {"empty object",
       [](Writer& w) {
         w.BeginObject();
         w.EndObject();
       }},
      {"empty containers inside",
       [](Writer& w) {
         w.BeginArray();
         w.BeginArray();
         w.EndArray();
         w.BeginObject();
         w.EndObject();
         w.Null();
         w.EndArray();
       }},
      {"records", records(5, false)},
      {"records with members left out", records(7, true)},
      {"more records than the buffer holds laid out", records(1500, true)},
      {"free-form keys and values",
       [](Writer& w) {
         w.BeginObject();
         w.Key("<needs escaping>");
         w.Any(nlohmann::json::parse(R"({"z":[1,{"y":{"x":[[]]}},"w"],"a":{"b":{}}})"));
         w.PlainKey("after");
         w.Number("12.50");
         w.EndObject();
       }},
      {"more names than are numbered",
       [](Writer& w) {
         w.BeginArray();
         // The second round repeats every name, so those that were numbered and those that came
         // too late for a number are both met again.
         for (int round = 0; round < 2; ++round) {
           w.BeginObject();
           for (int i = 0; i < 300; ++i) {
             w.PlainKey("name" + std::to_string(i));
             w.Int(i);
           }
           w.PlainKey(std::string(300, 'k'));
           w.Bool(true);
           w.EndObject();
         }
         w.EndArray();
       }},
      {"texts longer than the buffer",
       [](Writer& w) {
         w.BeginArray();
         w.String(std::string(70000, 'a'));
         w.String(std::string(200000, 'b') + "\x02");
         w.EndArray();
       }},
  };
  for (const Case& c : cases) {
    for (int indent : {0, 2, 4}) {
      const Style style{.indent = indent};
      // Both writers get the same calls and indent and differ only in `folded`; unfolding must
      // bring back the plain writer's bytes exactly.
      std::string expected, folded;
      Writer plain_writer(expected, style);
      c.write(plain_writer);
      Writer folded_writer(folded, Style{.indent = indent, .folded = true});
      c.write(folded_writer);
      SCOPED_TRACE(std::string(c.name) + ", indent " + std::to_string(indent));
      ASSERT_EQ(Unfolded({folded}, style), expected);
      std::vector<std::string_view> bytes;
      // These views point into `folded`, which must stay unchanged until Unfolded has returned.
      for (std::size_t i = 0; i < folded.size(); ++i) bytes.push_back({folded.data() + i, 1});
      ASSERT_EQ(Unfolded(bytes, style), expected);
      // The loop below unfolds the whole text once for each cut, so its work grows with the square
      // of the length. Longer texts stop after the byte-by-byte check.
      if (folded.size() > 4096) continue;
      const std::string_view all(folded);
      for (std::size_t at = 0; at <= folded.size(); ++at) {
        // The empty piece in the middle must change nothing. At both ends of the loop one of the
        // outer pieces is empty too.
        ASSERT_EQ(Unfolded({all.substr(0, at), "", all.substr(at)}, style), expected) << at;
      }
    }
  }
}

TEST(UnfolderTest, LineBreaksDeeperThanTheBufferIsWide) {
  const Style style{.indent = 40000};
  auto write = [](Writer& w) {
    w.BeginObject();
    w.PlainKey("a");
    w.BeginArray();
    w.Int(1);
    w.Int(2);
    w.EndArray();
    w.EndObject();
  };
  std::string expected, folded;
  Writer plain_writer(expected, style);
  write(plain_writer);
  Writer folded_writer(folded, Style{.indent = style.indent, .folded = true});
  write(folded_writer);
  // Compared as a bool, so a mismatch does not print two texts of this size.
  EXPECT_TRUE(Unfolded({folded}, style) == expected);
  // The five line breaks carry 40000, 80000, 80000, 40000 and 0 blanks, 240000 in all, which is
  // above the bound.
  EXPECT_GT(expected.size(), std::size_t{200000});
}

TEST(UnfolderTest, AListOfRecordsFoldsToTwoThirdsOfItsBytes) {
  // A list of catalogs as the service sends them: short values, names as long as theirs.
  std::string laid_out, folded;
  Writer plain_writer(laid_out, Style{.indent = 4});
  Writer folded_writer(folded, Style{.indent = 4, .folded = true});
  for (Writer* w : {&plain_writer, &folded_writer}) {
    w->BeginArray();
    for (int i = 0; i < 1000; ++i) {
      w->BeginObject();
      for (std::string_view name :
           {"id", "label", "short_description", "created", "updated", "resource_group_id"}) {
        w->PlainKey(name);
        w->String("value " + std::to_string(i));
      }
      w->EndObject();
    }
    w->EndArray();
  }
  // Multiplying both sides compares with two thirds without a rounding division: for 300 bytes
  // laid out, 199 folded bytes pass (597 < 600) and 200 do not.
  EXPECT_LT(folded.size() * 3, laid_out.size() * 2) << folded.size() << " " << laid_out.size();
}

}  // namespace
}  // namespace json
