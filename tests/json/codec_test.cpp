/*
 * Checks how records are read from and written to JSON through the member lists that their
 * JsonFields return. Text goes in through Unmarshal, or through a Reader and Read when it comes in
 * chunks or a Selection narrows it, and many results are judged by writing the record back with
 * Marshal. Sample is shared by several tests, so adding a member to it or reordering its list can
 * change the exact strings they expect. Records with an Each member need their callback set before
 * the read, because the elements are handed on while the text is being read.
 */
#include "json/codec.h"

#include <gtest/gtest.h>

#include "support/chunk_source.h"

namespace json {
namespace {

struct Inner {
  std::string Name;
  static constexpr auto JsonFields() { return std::make_tuple(M("name", &Inner::Name, kOmitEmpty)); }
};

// One member of each kind the codec tests need: scalars, lists, maps, free-form JSON, a nested
// record, timestamps and optionals.
struct Sample {
  std::string ID;
  int32_t Count = 0;
  bool Hidden = false;
  List<std::string> Tags;
  List<std::string> Always;
  Map<std::string> Labels;
  std::optional<Map<std::string>> I18n;
  Object Metadata;
  Any Value;
  Inner Nested;
  base::Timestamp Created;
  std::optional<base::Timestamp> Done;
  std::optional<int32_t> ExitCode;
  // The order here is the order in which Marshal writes the members. "hidden", "always" and
  // "exitCode" go without kOmitEmpty, so they are written even when they hold nothing.
  static constexpr auto JsonFields() {
    return std::make_tuple(M("id", &Sample::ID, kOmitEmpty), M("count", &Sample::Count, kOmitEmpty),
                           M("hidden", &Sample::Hidden), M("tags", &Sample::Tags, kOmitEmpty),
                           M("always", &Sample::Always), M("labels", &Sample::Labels, kOmitEmpty),
                           M("label_i18n", &Sample::I18n, kOmitEmpty),
                           M("metadata", &Sample::Metadata, kOmitEmpty),
                           M("value", &Sample::Value, kOmitEmpty), M("nested", &Sample::Nested, kOmitEmpty),
                           M("created", &Sample::Created, kOmitEmpty),
                           M("done", &Sample::Done, kOmitEmpty), M("exitCode", &Sample::ExitCode));
  }
};

// Besides the members without kOmitEmpty, "nested" and "created" show up as well: a record and a
// plain timestamp are not dropped for being empty, whereas the optional timestamp "done" is. A
// list that was never set is written as null, not as [].
TEST(CodecTest, EmptyRecordWritesOnlyTheAlwaysWrittenMembers) {
  EXPECT_EQ(Marshal(Sample{}),
            R"({"hidden":false,"always":null,"nested":{},"created":"0001-01-01T00:00:00Z","exitCode":null})");
}

TEST(CodecTest, ReadModifyWriteKeepsFreeFormContentAndEmptyLists) {
  const std::string in =
      R"({"id":"x","count":3,"hidden":true,"tags":["a"],"always":[],"labels":{"b":"2","a":"1"},)"
      R"("label_i18n":{},"metadata":{"z":{"n":3,"f":1.50},"a":[1,"<"]},"value":0,)"
      R"("nested":{"name":"n"},"created":"2020-05-04T12:30:00.250+01:00",)"
      R"("done":"2020-01-01T00:00:00Z","exitCode":2,"unknown":{"deep":[1,2]}})";
  Sample s;
  ASSERT_TRUE(Unmarshal(in, s).ok());
  EXPECT_EQ(s.Count, 3);
  // Free-form numbers are held as doubles, yet this one is written back as 3, not 3.0.
  EXPECT_EQ(s.Metadata.value["z"]["n"].get<double>(), 3.0);
  EXPECT_EQ(Marshal(s),
            R"({"id":"x","count":3,"hidden":true,"tags":["a"],"always":[],"labels":{"a":"1","b":"2"},)"
            R"("label_i18n":{},"metadata":{"a":[1,"\u003c"],"z":{"f":1.5,"n":3}},"value":0,)"
            R"("nested":{"name":"n"},"created":"2020-05-04T12:30:00.25+01:00",)"
            R"("done":"2020-01-01T00:00:00Z","exitCode":2})");
}

// Two keys that differ only in case, so a lookup that ignores case fits both members.
struct TwoCases {
  std::string Lower, Upper;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("key", &TwoCases::Lower), M("KEY", &TwoCases::Upper));
  }
};

TEST(CodecTest, KeysMatchExactlyFirstThenIgnoringCase) {
  Sample s;
  ASSERT_TRUE(Unmarshal(R"({"ID":"upper","Hidden":true})", s).ok());
  EXPECT_EQ(s.ID, "upper");
  EXPECT_TRUE(s.Hidden);

  // In any order: the exact match wins over an earlier member that matches ignoring case.
  TwoCases t;
  // "KEY" also fits the earlier member Lower when case is ignored. If that match were taken, "u"
  // would go to Lower, be overwritten by "l", and Upper would stay empty.
  ASSERT_TRUE(Unmarshal(R"({"KEY":"u","key":"l"})", t).ok());
  EXPECT_EQ(t.Lower, "l");
  EXPECT_EQ(t.Upper, "u");
  // "Key" equals neither declared key, so the first declared member that matches ignoring case
  // takes it and "l" is replaced.
  ASSERT_TRUE(Unmarshal(R"({"Key":"first"})", t).ok());
  EXPECT_EQ(t.Lower, "first");

  Sample reversed;
  // The keys run against the declared order, so finding a member cannot depend on moving forward
  // through the list.
  const char* in_reverse = R"({"exitCode":4,"created":"2020-01-01T00:00:00Z","count":2,"id":"r"})";
  ASSERT_TRUE(Unmarshal(in_reverse, reversed).ok());
  EXPECT_EQ(reversed.ID, "r");
  EXPECT_EQ(reversed.Count, 2);
  EXPECT_EQ(reversed.ExitCode, 4);
}

// Keys are compared as they stand in the text with the next few declared ones before being
// decoded: whatever finds them, and wherever the text is cut, the record read is the same.
TEST(CodecTest, KeysReadTheSameWhetherRecognisedInPlaceOrDecoded) {
  // The record written compact, from its id on, with `middle` after "hidden" and `exit` last.
  auto written = [](std::string id, std::string hidden, std::string middle, std::string exit) {
    // Builds the expected output by hand. `middle` must bring its own trailing comma, as in
    // "count":1, and is empty when nothing stands between "id" and "hidden".
    return R"({"id":")" + id + R"(",)" + middle + R"("hidden":)" + hidden + R"(,"always":null,)" +
           R"("nested":{},"created":"0001-01-01T00:00:00Z","exitCode":)" + exit + "}";
  };
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {R"({"id":"a","count":1,"hidden":true})", written("a", "true", R"("count":1,)", "null")},
      // A declared key as a prefix, a key whose closing quote is escaped, a shorter key.
      {R"({"idx":"?","id\"":"q","i":"s","id":"b"})", written("b", "false", "", "null")},
      {R"({"\u0069d":"escaped"})", written("escaped", "false", "", "null")},
      {R"({"ID":"folded"})", written("folded", "false", "", "null")},
      // Far out of order, and with blanks around the colon.
      {R"({"exitCode":3 , "id" : "c"})", written("c", "false", "", "3")},
  };
  for (const Case& c : cases) {
    Sample whole;
    ASSERT_TRUE(Unmarshal(c.in, whole).ok()) << c.in;
    EXPECT_EQ(Marshal(whole), c.want) << c.in;
    // Cuts the text after `cut` bytes and again one byte later, so each boundary inside a key, an
    // escape or the blanks around a colon is tried. With the text in one piece as the reference, a
    // key split between chunks must still find the same member.
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      testutil::ChunkSource source(c.in, {cut, 1, c.in.size()});
      Reader reader(source);
      Sample chunked;
      ASSERT_TRUE(Read(reader, chunked).ok()) << c.in << " cut at " << cut;
      EXPECT_EQ(Marshal(chunked), c.want) << c.in << " cut at " << cut;
    }
  }
}

// The members are filled first, since on a fresh record "left alone" and "reset" would look the
// same. Null keeps the string "keep", but turns the list into a null list and empties the
// optional.
TEST(CodecTest, NullLeavesScalarsAndResetsListsAndOptionals) {
  Sample s;
  s.ID = "keep";
  s.Tags = {"a"};
  s.ExitCode = 1;
  ASSERT_TRUE(Unmarshal(R"({"id":null,"tags":null,"exitCode":null})", s).ok());
  EXPECT_EQ(s.ID, "keep");
  EXPECT_TRUE(s.Tags.IsNull());
  EXPECT_FALSE(s.ExitCode.has_value());
}

// The message names the member being read; a bad element is reported under its list's key, as with
// "tags":[1], and a wrong top-level value has no name to give. 4294967296 is 2^32 and does not fit
// the int32_t, so it fails like a fraction instead of wrapping to 0. Trailing text is reported
// after the record itself was read without error.
TEST(CodecTest, UnexpectedTypesAreErrorsNamingTheMember) {
  struct Case {
    const char* in;
    const char* error;
  } cases[] = {
      {R"({"id":5})", R"(json: cannot unmarshal number into "id" (expected string))"},
      {R"({"tags":{}})", R"(json: cannot unmarshal object into "tags" (expected array))"},
      {R"({"tags":[1]})", R"(json: cannot unmarshal number into "tags" (expected string))"},
      {R"({"count":1.5})", R"(json: cannot unmarshal number 1.5 into "count" (expected integer))"},
      {R"({"count":4294967296})",
       R"(json: cannot unmarshal number 4294967296 into "count" (expected integer))"},
      {R"({"metadata":[]})", R"(json: cannot unmarshal array into "metadata" (expected object))"},
      {R"({"created":"yesterday"})",
       R"(json: cannot unmarshal "yesterday" into "created" (expected RFC 3339 time))"},
      {R"([])", R"(json: cannot unmarshal array (expected object))"},
      {R"({"id":"x"} trailing)", "invalid character 't' after top-level value"},
  };
  for (const auto& c : cases) {
    Sample s;
    EXPECT_EQ(Unmarshal(c.in, s).message(), c.error) << c.in;
  }
}

struct EachHolder {
  int32_t Total = 0;
  Each<Inner> Items;
  static constexpr auto JsonFields() {
    return std::make_tuple(M("total", &EachHolder::Total), M("items", &EachHolder::Items));
  }
};

TEST(CodecTest, EachHandsOnElementsInOrderAndRemembersWhetherAListWasThere) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
    // True once an array was found, even an empty one or one that fails at a later element; null,
    // a missing key and a value of another type leave it false.
    bool present;
    std::string error;
  };
  const Case cases[] = {
      {R"({"items":[{"name":"a"},{},{"name":"c","x":[1]}],"total":3})", {"a", "", "c"}, true, ""},
      {R"({"items":[]})", {}, true, ""},
      {R"({"items":null})", {}, false, ""},
      {R"({"total":1})", {}, false, ""},
      // A broken element stops the list; the elements before it were handed on.
      {R"({"items":[{"name":"a"},{"name":7}]})", {"a"}, true,
       R"(json: cannot unmarshal number into "name" (expected string))"},
      {R"({"items":{"name":"a"}})", {}, false,
       R"(json: cannot unmarshal object into "items" (expected array))"},
  };
  for (const Case& c : cases) {
    EachHolder h;
    std::vector<std::string> names;
    // Each element is handed over as an rvalue, so the callback may move its strings out.
    h.Items.each = [&](Inner&& i) { names.push_back(std::move(i.Name)); };
    base::Error e = Unmarshal(c.text, h);
    EXPECT_EQ(e.ok() ? "" : e.message(), c.error) << c.text;
    EXPECT_EQ(names, c.names) << c.text;
    EXPECT_EQ(h.Items.present, c.present) << c.text;
  }
}

struct SampleList {
  Each<Sample> Items;
  static constexpr auto JsonFields() { return std::make_tuple(M("items", &SampleList::Items)); }
};

// Elements that carry different members: each one handed on is what it is read on its own,
// nothing of the element before it left over.
TEST(CodecTest, EachElementIsReadFresh) {
  // The first element sets every member except "always", and the empty record follows at once, so
  // anything carried over would show up in its output. The later ones set a few members each,
  // among them a longer id and an empty list.
  const std::vector<std::string> elements = {
      R"({"id":"a","count":3,"hidden":true,"tags":["x","y"],"labels":{"k":"v"},)"
      R"("label_i18n":{"en":"E"},"metadata":{"m":1},"value":[1],"nested":{"name":"n"},)"
      R"("created":"2020-05-04T12:30:00Z","done":"2020-05-05T00:00:00Z","exitCode":1})",
      R"({})",
      R"({"always":["z"],"nested":{}})",
      R"({"id":"a much longer identifier than the first one had","tags":[]})",
      R"({"count":0})",
  };
  std::string text = R"({"items":[)";
  for (std::size_t i = 0; i < elements.size(); ++i) text += (i ? "," : "") + elements[i];
  text += "]}";

  SampleList list;
  std::vector<std::string> handed;
  list.Items.each = [&](Sample&& s) { handed.push_back(Marshal(s)); };
  ASSERT_TRUE(Unmarshal(text, list).ok());
  ASSERT_EQ(handed.size(), elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    // A newly built Sample gives the reference that the element from the list must equal.
    Sample alone;
    ASSERT_TRUE(Unmarshal(elements[i], alone).ok()) << elements[i];
    EXPECT_EQ(handed[i], Marshal(alone)) << elements[i];
  }
}

TEST(CodecTest, ASelectionReadsOnlyTheMembersItNames) {
  // "tags" and "count" are broken: left out, they are skipped unread and cause no error.
  const std::string text = R"({"ID":"s1","count":"many","tags":{"x":1},"nested":{"name":"n"},
      "label_i18n":{"en":"E"},"value":[1,{"a":2}],"always":["a","b"]})";
  // Reading everything must fail, which proves that the broken members are really broken and that
  // the narrowed read below passes because it skips them.
  Sample whole;
  EXPECT_FALSE(Unmarshal(text, whole).ok());

  const Selection only = {"id", "nested", "always"};
  Sample picked;
  Reader r(text);
  // The selection is passed by address, so it has to stay alive until the read is done.
  r.Select(&only);
  ASSERT_TRUE(Read(r, picked).ok());
  EXPECT_TRUE(r.End().ok());
  EXPECT_EQ(picked.ID, "s1");  // matched ignoring case, then selected by its own key
  EXPECT_EQ(picked.Nested.Name, "n");
  EXPECT_EQ(picked.Always, (List<std::string>{"a", "b"}));
  EXPECT_EQ(picked.Count, 0);
  EXPECT_TRUE(picked.Tags.IsNull());
  EXPECT_TRUE(picked.Value.is_null());
  EXPECT_FALSE(picked.I18n.has_value());

  // A wider selection reads the added members too.
  const Selection wider = only.With({"label_i18n"});
  Sample more;
  Reader w(text);
  // `wider` holds the three keys of `only` and "label_i18n"; "tags" and "count" are still left
  // out, so the read succeeds.
  w.Select(&wider);
  ASSERT_TRUE(Read(w, more).ok());
  EXPECT_EQ(more.ID, "s1");
  EXPECT_TRUE(more.I18n.has_value());

  // Through lists: each element of an Each gets the selection, and a nested path reaches into
  // the records of a list.
  struct Outer {
    List<Inner> Items;
    std::string Other;
    static constexpr auto JsonFields() {
      return std::make_tuple(M("items", &Outer::Items), M("other", &Outer::Other));
    }
  };
  struct Holder {
    Each<Outer> Pages;
    static constexpr auto JsonFields() { return std::make_tuple(M("pages", &Holder::Pages)); }
  };
  // A dotted path steps through the list without naming its elements: "items" is entered, and of
  // each record in it "name" is read.
  const Selection inner_names = {"items.name"};
  std::vector<std::string> seen;
  Holder h;
  h.Pages.only = &inner_names;
  h.Pages.each = [&](Outer&& o) {
    // "other" is not selected, so even the first page, whose text says "x", hands on an empty
    // string here.
    seen.push_back(o.Other);
    for (const Inner& i : o.Items) seen.push_back(i.Name);
  };
  ASSERT_TRUE(Unmarshal(R"({"pages":[{"other":"x","items":[{"name":"a"},{"name":"b"}]},
                                      {"items":[{"name":"c"}]}]})",
                        h)
                  .ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "b", "", "c"}));
}

}  // namespace
}  // namespace json
