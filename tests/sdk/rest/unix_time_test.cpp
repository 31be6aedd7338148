/*
 * Reads times from JSON as whole seconds since 1970, in the local zone, and writes the same number
 * back. A missing member is accepted and leaves the zero time, whereas a present one must be an
 * integer in range.
 */
#include "sdk/rest/unix_time.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/test_util.h"

namespace sdk::rest {
namespace {

struct Holder {
  UnixTime At;
  static constexpr auto JsonFields() { return std::make_tuple(json::M("at", &Holder::At)); }
};

TEST(UnixTimeTest, ReadsIntegerSecondsInLocalTimeAndWritesThemBack) {
  Holder h;
  {
    testutil::ScopedEnv tz("TZ", "Europe/Berlin");
    tzset();
    ASSERT_TRUE(json::Unmarshal("{\"at\":1700000000}", h).ok());
  }
  // The scope of the changed TZ has ended, so the C library must read the variable again. The
  // value keeps its Berlin offset: 1700000000 falls in November, one hour ahead of UTC.
  tzset();
  EXPECT_EQ(h.At.Time().Unix(), 1700000000);
  EXPECT_EQ(h.At.Time().OffsetSeconds(), 3600);
  EXPECT_EQ(json::Marshal(h), "{\"at\":1700000000}");

  ASSERT_TRUE(json::Unmarshal("{\"at\":-5}", h).ok());
  EXPECT_EQ(h.At.Time().Unix(), -5);
}

TEST(UnixTimeTest, AbsentMemberLeavesTheZeroTime) {
  Holder h;
  ASSERT_TRUE(json::Unmarshal("{}", h).ok());
  EXPECT_TRUE(h.At.Time().IsZero());
}

TEST(UnixTimeTest, AnythingButAnIntegerIsAnError) {
  // The last number still fits a signed 64-bit integer but is refused as a time.
  for (const char* text :
       {"{\"at\":1.5}", "{\"at\":\"1700000000\"}", "{\"at\":1e3}", "{\"at\":null}", "{\"at\":true}",
        "{\"at\":99999999999999999999}", "{\"at\":9223372036854775807}"}) {
    Holder h;
    EXPECT_FALSE(json::Unmarshal(text, h).ok()) << text;
  }
}

}  // namespace
}  // namespace sdk::rest
