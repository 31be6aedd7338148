/*
 * Checks how a search is written as text and then escaped for sending. Query joins keywords and
 * filters, SearchText puts that together with the other options as "&"-separated parameters, and
 * an escaping function passed to it is applied to the values alone, so the separators stay
 * readable. The helpers further down take a sent text apart as a service would, which lets the
 * tests compare meaning as well as exact bytes.
 */
#include "plugin/resources/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace plugin::resources {
namespace {

TEST(ResourcesQueryTest, QueryText) {
  EXPECT_EQ(Query().String(), "");
  EXPECT_EQ(Query().Keyword("db").Keyword("sql").Filter("kind", "service").String(),
            "db sql kind:service");
  EXPECT_EQ(Query().Filter("kind", "service").String(), "kind:service");
  // Trimming applies to the finished text, not to each keyword: the leading spaces go, but the tab
  // stays because filters follow it.
  EXPECT_EQ(Query().Keyword("  padded\t").Filter("n", 3).Filter("b", true).String(),
            "padded\t n:3 b:true");
  // The bytes are U+00A0 and U+3000, so trimming covers more than ASCII spaces.
  EXPECT_EQ(Query().Keyword("\xC2\xA0wide\xE3\x80\x80").String(), "wide");  // Unicode spaces
}

TEST(ResourcesQueryTest, SearchTextBeforeEncoding) {
  // Without a query and a sort field, "q" and "sort-by" are left out rather than sent empty.
  EXPECT_EQ(SearchText({}, false), "catalog=true&include=true&descending=false&global=false");
  EXPECT_EQ(SearchText({Query().Keyword("x"), "name", true}, true),
            "catalog=true&include=true&descending=true&global=true&q=x&sort-by=name");
}

// The search text with every value escaped, as the search request sends it.
std::string Sent(const SearchOption& options, bool global = false) {
  return SearchText(options, global, EscapeSearchValue);
}

// `text` with every "%XX" turned back into its byte.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be there, so a "%" too near the end is copied as it is. For "%26" the
    // digits 26 are 38 in decimal, which is "&".
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The parameters a service reads from a search text: split at "&", then at the first "=".
std::vector<std::pair<std::string, std::string>> Parameters(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  // "<=" lets an empty last piece count as a parameter. At the end start becomes size + 1, which
  // stops the loop.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find('&', start), text.size());
    std::string_view pair = text.substr(start, end - start);
    std::size_t eq = std::min(pair.find('='), pair.size());
    // Decoding comes after the split, so an escaped "&" or "=" in a value can't divide it. A piece
    // without "=" gets an empty value.
    out.emplace_back(PercentDecoded(pair.substr(0, eq)),
                     PercentDecoded(pair.substr(std::min(eq + 1, pair.size()))));
    start = end + 1;
  }
  return out;
}

TEST(ResourcesQueryTest, ValuesThatLookLikeSeparatorsAreEscaped) {
  const std::string base = "catalog=true&include=true&descending=false&global=false";
  // Only the characters within a value change: the ":" between a filter's name and value stays,
  // while the space between terms becomes %20.
  struct Case {
    SearchOption options;
    std::string sent;
  } cases[] = {
      {{Query().Keyword("a&b=c").Filter("active", "true"), ""},
       base + "&q=a%26b%3Dc%20active:true"},
      {{Query().Keyword("R&D").Keyword("C++"), ""}, base + "&q=R%26D%20C%2B%2B"},
      {{Query().Filter("tag", "a&global=true"), ""}, base + "&q=tag:a%26global%3Dtrue"},
      {{Query().Filter("kind", "k#1").Filter("geo", "us+eu").Filter("price", "=free"), ""},
       base + "&q=kind:k%231%20geo:us%2Beu%20price:%3Dfree"},
      {{std::nullopt, "name&global=true#x"}, base + "&sort-by=name%26global%3Dtrue%23x"},
      {{Query().Keyword("100%"), "a+b"}, base + "&q=100%25&sort-by=a%2Bb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sent(c.options), c.sent);
}

// If no value holds "&", "=", "+" or "#", escaping value by value must give the same bytes as
// escaping the whole text, since EscapePathSegment leaves those separators alone.
TEST(ResourcesQueryTest, PlainValuesAreSentAsTheWholeTextEscapedOnce) {
  const SearchOption options[] = {
      {},
      {Query(), "", false},
      {Query().Keyword("db").Keyword("sql").Filter("kind", "service"), "name", false},
      {Query().Keyword("a/b?c,d \"e\" Zürich").Filter("n", 3), "display_name", true},
  };
  for (const SearchOption& o : options) {
    for (bool global : {false, true}) {
      EXPECT_EQ(Sent(o, global), EscapePathSegment(SearchText(o, global)));
    }
  }
}

TEST(ResourcesQueryTest, AnyValueReadsBackAsItsOwnParameter) {
  // "%26" is here to catch a value that is sent unescaped or decoded twice: it must come back as
  // "%26", not "&".
  const std::string values[] = {"a&b=c",        "&",      "=", "+", "#",  "%26", "a&q=x",
                                "x=&=y+z#frag", "?&/;,=", "",  " ", "ü&ö"};
  for (const std::string& v : values) {
    // The same text is used as keyword, filter value and sort field, so each place has to keep it
    // whole. The expected "q" comes from String(), which trims, as with " ".
    SearchOption options{Query().Keyword(v).Filter("tag", v), v, true};
    std::vector<std::pair<std::string, std::string>> expected = {{"catalog", "true"},
                                                                 {"include", "true"},
                                                                 {"descending", "true"},
                                                                 {"global", "false"},
                                                                 {"q", options.Query->String()}};
    // An empty sort field sends no parameter at all.
    if (!v.empty()) expected.emplace_back("sort-by", v);
    EXPECT_EQ(Parameters(Sent(options)), expected) << v;
  }
}

TEST(ResourcesQueryTest, PathSegmentEscaping) {
  // The first row passes unchanged although it holds "&", "+" and "=". Those are allowed in a path
  // segment, so search values need their own, stricter escaping.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"aZ09-_.~$&+:=@", "aZ09-_.~$&+:=@"},
      {"a b/c;d,e?f", "a%20b%2Fc%3Bd%2Ce%3Ff"},
      {"!*()'\"#%", "%21%2A%28%29%27%22%23%25"},
      {"\xC3\xA9", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapePathSegment(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace plugin::resources
