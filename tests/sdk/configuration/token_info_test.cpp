/*
 * Builds JWT-shaped tokens from JSON payloads and checks the claims that NewIAMTokenInfo and
 * NewUAATokenInfo read from the middle part. Base64NoPad encodes a payload and Token puts it
 * between a fixed header and a dummy signature. Neither reader returns an error, so an unreadable
 * token shows only as empty claims and a zero expiry.
 */
#include "sdk/configuration/token_info.h"

#include <gtest/gtest.h>

namespace sdk::configuration {
namespace {

// Standard base64 without padding, as a JWT carries its parts.
std::string Base64NoPad(const std::string& in) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // The casts to uint8_t matter: a plain char may be signed, and a byte above 127 would then
    // spread ones into the upper bits.
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    // Three bytes make 24 bits, taken as four groups of 6 from the top: "~~~" gives 31, 39, 57 and
    // 62, which is "fn5+".
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(n >> s) & 63]);
  }
  // A single byte left over gives two characters, the second filled up with four zero bits: "a"
  // becomes "YQ".
  if (i + 1 == in.size()) {
    uint32_t n = uint8_t(in[i]) << 16;
    out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63]};
  } else if (i + 2 == in.size()) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += {kAlphabet[n >> 18], kAlphabet[(n >> 12) & 63], kAlphabet[(n >> 6) & 63]};
  }
  return out;
}

std::string Token(const std::string& payload) {
  return "Bearer eyJhbGciOiJIUzI1NiJ9." + Base64NoPad(payload) + ".sig";
}

TEST(TokenInfoTest, IAMClaimsAreRead) {
  IAMTokenInfo info = NewIAMTokenInfo(
      Token(R"({"iam_id":"IBMid-1","email":"u@example","sub":"u","sub_type":"ServiceId",)"
            R"("account":{"bss":"acc","qas":"qas-1","valid":true},"exp":1700000000,"other":[1]})"));
  EXPECT_EQ(info.IAMID, "IBMid-1");
  EXPECT_EQ(info.UserEmail, "u@example");
  EXPECT_EQ(info.SubjectType, "ServiceId");
  EXPECT_EQ(info.Accounts.AccountID, "acc");
  EXPECT_EQ(info.Accounts.QASAccountID, "qas-1");
  EXPECT_TRUE(info.Accounts.Valid);
  EXPECT_EQ(info.Expiry, base::Timestamp::FromUnix(1700000000).Local());
}

TEST(TokenInfoTest, UAAClaimsAreRead) {
  UAATokenInfo info =
      NewUAATokenInfo(Token(R"({"user_name":"name","email":"e@x","user_id":"guid"})"));
  EXPECT_EQ(info.Username, "name");
  EXPECT_EQ(info.Email, "e@x");
  EXPECT_EQ(info.UserGUID, "guid");
  // The payload has no exp claim, which must give the zero time.
  EXPECT_TRUE(info.Expiry.IsZero());
}

TEST(TokenInfoTest, StandardAlphabetDecodes) {
  // The opening quote and two tildes encode as "In5+", which puts a "+" in the payload.
  EXPECT_EQ(NewIAMTokenInfo("Bearer x.eyJlbWFpbCI6In5+fiJ9.sig").UserEmail, "~~~");
}

TEST(TokenInfoTest, URLAlphabetDecodes) {
  // Tokens are issued with the URL alphabet: "-" and "_" where the standard one has "+" and "/".
  EXPECT_EQ(NewIAMTokenInfo("Bearer x.eyJlbWFpbCI6In5-fiJ9.sig").UserEmail, "~~~");
  EXPECT_EQ(NewIAMTokenInfo("Bearer x.eyJlbWFpbCI6Ij8_PyJ9.sig").UserEmail, "???");
}

TEST(TokenInfoTest, EveryPaddingLengthDecodes) {
  // Payloads whose encodings end with two, three and four characters in the last group.
  for (std::string email : {"a", "ab", "abc"}) {
    // The JSON around the address takes 12 bytes, so the payloads have 13, 14 and 15 bytes and
    // leave 1, 2 and 0 after whole groups of three.
    EXPECT_EQ(NewIAMTokenInfo(Token(R"({"email":")" + email + R"("})")).UserEmail, email);
  }
}

TEST(TokenInfoTest, UnreadableTokensGiveEmptyClaims) {
  // These 21 bytes encode to exactly 28 characters. One more character makes 29, a length base64
  // cannot have, and padding is not due either.
  const std::string payload = Base64NoPad(R"({"email":"u@example"})");
  const std::string cases[] = {
      "",
      "Bearer " + payload,               // one part
      "Bearer x." + payload,             // two parts
      "Bearer x." + payload + "A.sig",   // length one more than a multiple of 4
      "Bearer x." + payload + "==.sig",  // padding where none belongs
      "Bearer x." + Base64NoPad("not json") + ".sig",
      "Bearer x." + Base64NoPad(R"({"email":"u","exp":1.5})") + ".sig",
      "Bearer x." + Base64NoPad(R"({"email":"u","account":"acc"})") + ".sig",
  };
  for (const auto& token : cases) {
    IAMTokenInfo info = NewIAMTokenInfo(token);
    // One claim of the wrong type empties the whole result, even the email "u" that is valid by
    // itself.
    EXPECT_EQ(info.UserEmail, "") << token;
    EXPECT_TRUE(info.Expiry.IsZero()) << token;
  }
}

}  // namespace
}  // namespace sdk::configuration
