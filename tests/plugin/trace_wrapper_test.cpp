/*
 * Checks that TraceWrapper puts a local time stamp before each write and passes writes and Close
 * on to the logger it wraps. The fixture pins the time zone to UTC and the tests supply a fixed
 * time, so the output can be compared exactly.
 */
#include "plugin/trace_wrapper.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "sdk/trace/logger.h"
#include "support/test_util.h"

namespace plugin {
namespace {

using std::chrono::sys_days;

// A fixed clock in UTC.
class TraceWrapperTest : public ::testing::Test {
 protected:
  // tz_ has set TZ by the time this body runs, so tzset reads the new value.
  TraceWrapperTest() { tzset(); }
  ~TraceWrapperTest() override {
    // Reset before tzset, so that the C library rereads TZ once the override is gone.
    tz_.reset();
    tzset();
  }

  static std::chrono::system_clock::time_point At(std::chrono::year_month_day day) {
    using namespace std::chrono_literals;
    // 12345 microseconds must print as ".012345", which shows the padding to six digits.
    return sys_days(day) + 7h + 8min + 9s + 12345us;
  }

  std::optional<testutil::ScopedEnv> tz_{std::in_place, "TZ", "UTC"};
};

TEST_F(TraceWrapperTest, StampIsLocalTimeWithMicroseconds) {
  using namespace std::chrono;
  // A one-digit day is padded with a space, not a zero.
  EXPECT_EQ(TraceStamp(At(2024y / March / 5)), "[ Mar  5 07:08:09.012345 ] ");
  EXPECT_EQ(TraceStamp(At(2023y / December / 25)), "[ Dec 25 07:08:09.012345 ] ");
}

TEST_F(TraceWrapperTest, EveryWriteStartsWithTheStamp) {
  using namespace std::chrono;
  std::ostringstream out;
  TraceWrapper wrapper(std::make_shared<sdk::trace::LineLogger>(out),
                       [] { return At(2024y / March / 5); });
  wrapper.Print("GET /x");
  // Println leaves one more space between stamp and text than Print does.
  wrapper.Println("hi");
  wrapper.Printf("version %s at %d%%", "0.7.3", 5);
  EXPECT_EQ(out.str(),
            "[ Mar  5 07:08:09.012345 ] GET /x\n"
            "[ Mar  5 07:08:09.012345 ]  hi\n"
            "[ Mar  5 07:08:09.012345 ] version 0.7.3 at 5%\n");
}

TEST_F(TraceWrapperTest, CloseReachesTheWrappedFileLogger) {
  testutil::TempDir dir;
  auto file = sdk::trace::NewFileLogger(dir.Join("t.log"));
  TraceWrapper wrapper(file);
  EXPECT_TRUE(wrapper.Close().ok());
  EXPECT_FALSE(file->Close().ok());  // already closed through the wrapper

  TraceWrapper silent(std::make_shared<sdk::trace::NullLogger>());
  EXPECT_TRUE(silent.Close().ok());
}

}  // namespace
}  // namespace plugin
