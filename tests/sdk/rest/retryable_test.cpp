/*
 * Decides from an error alone whether a request is worth repeating and how long to wait first.
 * RetryableFailure gives a value for passing failures and nothing for lasting ones, and carries
 * the wait read by ParseRetryAfter. The current time is passed in, which keeps the date cases
 * independent of the clock.
 */
#include "sdk/rest/retryable.h"

#include <gtest/gtest.h>

#include "sdk/rest/client.h"
#include "sdk/rest/http.h"

namespace sdk::rest {
namespace {

using std::chrono::seconds;

// 1994-11-06T08:49:37Z
constexpr int64_t kNow = 784111777;

TEST(RetryableTest, TellsPassingFailuresFromLastingOnesUnderWrappingWords) {
  auto wrap = [](base::Error e) { return base::Error::Wrap("Error response from server: ", e); };
  // For a TransferError the flag decides; for a status it is the number, with 429, 502, 503 and
  // 504 passing. The last row only mentions 503 in its text, which does not count.
  const struct {
    base::Error err;
    bool retryable;
  } kCases[] = {
      {wrap(base::Error::Make<TransferError>("Get \"x\": Couldn't connect", true)), true},
      {base::Error::Make<TransferError>("Get \"x\": SSL peer certificate", false), false},
      {UnexpectedStatus(429), true},
      {wrap(UnexpectedStatus(502)), true},
      {UnexpectedStatus(503), true},
      {base::Error::Make<ErrorResponse>(504, "gateway"), true},
      {UnexpectedStatus(500), false},
      {UnexpectedStatus(404), false},
      {UnexpectedStatus(401), false},
      {base::Error::New("Error response from server. Status code: 503"), false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RetryableFailure(c.err, kNow).has_value(), c.retryable) << c.err.message();
  }
}

TEST(RetryableTest, ReadsRetryAfterAsSecondsOrADate) {
  EXPECT_EQ(RetryableFailure(UnexpectedStatus(429, "7"), kNow)->retry_after, seconds(7));
  EXPECT_EQ(RetryableFailure(UnexpectedStatus(503), kNow)->retry_after, std::nullopt);
  EXPECT_EQ(ParseRetryAfter(" 120 ", kNow), seconds(120));
  // kNow is 08:49:37, so 08:50:07 is 30 seconds ahead, while 08:49:00 lies 37 seconds back and
  // gives zero, not a negative wait.
  EXPECT_EQ(ParseRetryAfter("Sun, 06 Nov 1994 08:50:07 GMT", kNow), seconds(30));
  EXPECT_EQ(ParseRetryAfter("Sun, 06 Nov 1994 08:49:00 GMT", kNow), seconds(0));  // past
  // A number too large to hold is capped, not rejected.
  EXPECT_EQ(ParseRetryAfter("99999999999999999999", kNow), seconds(999999999));
  for (const char* bad : {"", "-5", "1.5", "soon", "Sun, 06 Nov 1994 08:50:07 GMT trailing"}) {
    EXPECT_EQ(ParseRetryAfter(bad, kNow), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace sdk::rest
