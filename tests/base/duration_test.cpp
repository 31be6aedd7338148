#include "base/duration.h"

#include <gtest/gtest.h>

namespace base {
namespace {

using std::chrono::seconds;

TEST(DurationTest, ReadsUnitsInOrderAndBareSeconds) {
  const struct {
    const char* text;
    int64_t seconds;
  } kCases[] = {
      {"90s", 90},           {"10m", 600}, {"1h30m", 5400}, {"2h0m5s", 7205}, {"1h", 3600},
      {"600", 600},          {"0", 0},     {"0s", 0},       {"1m90s", 150},   {"007m", 420},
      {"8784h", 8784 * 3600}};
  for (const auto& c : kCases) {
    auto d = ParseDuration(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->count(), c.seconds) << c.text;
  }
}

TEST(DurationTest, RefusesEverythingElse) {
  for (const char* text : {"", "m", "-5", "+5", "1.5m", "10 m", " 10m", "10M", "1d", "30m1h",
                           "1m1m", "5s3", "1h30", "8785h", "99999999999999999999", "10mm"}) {
    EXPECT_FALSE(ParseDuration(text).has_value()) << '"' << text << '"';
  }
}

TEST(DurationTest, FormatsWithoutZeroUnitsAndReadsBack) {
  EXPECT_EQ(FormatDuration(seconds(0)), "0s");
  EXPECT_EQ(FormatDuration(seconds(45)), "45s");
  EXPECT_EQ(FormatDuration(seconds(90)), "1m30s");
  EXPECT_EQ(FormatDuration(seconds(5400)), "1h30m");
  EXPECT_EQ(FormatDuration(seconds(3605)), "1h5s");
  for (int64_t s : {1, 59, 61, 3599, 3600, 86399}) {
    EXPECT_EQ(ParseDuration(FormatDuration(seconds(s))), seconds(s)) << s;
  }
}

}  // namespace
}  // namespace base
