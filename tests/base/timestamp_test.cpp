/*
 * Checks that Timestamp parses RFC 3339 text, keeps the instant together with its UTC offset, and
 * writes both back in two layouts. RFC3339 is the exchange form, which can also be written into a
 * caller's buffer, and Display is the form with spaces and a zone. Parsing gives an empty optional
 * for malformed or impossible dates.
 */
#include "base/timestamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace base {
namespace {

TEST(TimestampTest, ZeroTimeIsYearOne) {
  Timestamp zero;
  EXPECT_TRUE(zero.IsZero());
  EXPECT_EQ(zero.RFC3339(), "0001-01-01T00:00:00Z");
  EXPECT_EQ(zero.Display(), "0001-01-01 00:00:00 +0000 UTC");
}

TEST(TimestampTest, RoundTripsRFC3339WithOffsetAndFewestFractionDigits) {
  // These texts are already in the shortest form, so formatting must give them back unchanged.
  const char* cases[] = {"2020-05-04T12:30:00.25Z", "2020-01-31T15:04:05+01:00",
                         "1999-12-31T23:59:59.123456789-05:30", "2024-02-29T00:00:00Z"};
  for (const char* c : cases) {
    auto t = Timestamp::ParseRFC3339(c);
    ASSERT_TRUE(t.has_value()) << c;
    EXPECT_EQ(t->RFC3339(), c);
  }
  // Trailing zeros are dropped and a zero offset is written as Z, so this text comes back shorter.
  EXPECT_EQ(Timestamp::ParseRFC3339("2020-05-04T12:30:00.500+00:00")->RFC3339(),
            "2020-05-04T12:30:00.5Z");
  EXPECT_EQ(Timestamp::ParseRFC3339("1970-01-01T01:00:00+01:00")->Unix(), 0);
}

TEST(TimestampTest, RejectsMalformedTimes) {
  for (const char* c :
       {"", "2020-05-04", "2020-13-01T00:00:00Z", "2023-02-29T00:00:00Z", "2020-05-04T12:30:00",
        "2020-05-04T12:30:00.Z", "2020-05-04T25:00:00Z", "2020-05-04T12:30:00Zjunk"}) {
    EXPECT_FALSE(Timestamp::ParseRFC3339(c).has_value()) << c;
  }
}

TEST(TimestampTest, DisplayShowsOffsetTwiceOutsideUtc) {
  EXPECT_EQ(Timestamp::ParseRFC3339("2020-05-04T12:30:00.250+01:00")->Display(),
            "2020-05-04 12:30:00.25 +0100 +0100");
}

TEST(TimestampTest, FormatsEdgesOfTheFields) {
  struct Case {
    Timestamp t;
    const char* rfc3339;
    const char* display;
  };
  // The offset moves the clock shown, not the instant: -34200 seconds is -09:30, so second 0 reads
  // 14:30 on the day before.
  const Case cases[] = {
      {Timestamp::FromUnix(0, 1, -34200), "1969-12-31T14:30:00.000000001-09:30",
       "1969-12-31 14:30:00.000000001 -0930 -0930"},
      {Timestamp::FromUnix(1588595400, 120000000), "2020-05-04T12:30:00.12Z",
       "2020-05-04 12:30:00.12 +0000 UTC"},
      {Timestamp::FromUnix(253402300800), "10000-01-01T00:00:00Z",
       "10000-01-01 00:00:00 +0000 UTC"},
      {Timestamp::FromUnix(-62198755200), "-001-01-01T00:00:00Z", "-001-01-01 00:00:00 +0000 UTC"},
      // The widest text: the earliest second, nine fraction digits, an offset.
      {Timestamp::FromUnix(std::numeric_limits<int64_t>::min() / 2, 999999999, -86340),
       "-146138510344-07-13T16:15:56.999999999-23:59",
       "-146138510344-07-13 16:15:56.999999999 -2359 -2359"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t.RFC3339(), c.rfc3339);
    // Sized by the constant alone, so the widest row above has to fit in it.
    char buffer[Timestamp::kMaxRFC3339];
    EXPECT_EQ(c.t.RFC3339(buffer), c.rfc3339);
    EXPECT_EQ(c.t.Display(), c.display);
  }
}

}  // namespace
}  // namespace base
