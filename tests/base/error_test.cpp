#include "base/error.h"

#include <gtest/gtest.h>

#include "base/embedded.h"

namespace base {
namespace {

TEST(ErrorTest, SuccessIsEmptyAndFailuresCompareByIdentity) {
  Error ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.message(), "");

  Error a = Error::New("boom");
  Error b = Error::New("boom");
  Error a2 = a;
  EXPECT_FALSE(a.ok());
  EXPECT_EQ(a.message(), "boom");
  EXPECT_TRUE(a.Is(a2));
  EXPECT_FALSE(a.Is(b));
  EXPECT_FALSE(ok.Is(Error()));
}

struct CodeDetail : ErrorDetail {
  explicit CodeDetail(int c) : code(c) {}
  std::string Message() const override { return "code " + std::to_string(code); }
  int code;
};

TEST(ErrorTest, AWrappedErrorReadsAsBothTextsAndKeepsTheTypedDetail) {
  Error wrapped = Error::Wrap("outer: ", Error::Wrap("inner: ", Error::Make<CodeDetail>(7)));
  EXPECT_EQ(wrapped.message(), "outer: inner: code 7");
  ASSERT_NE(FindDetail<CodeDetail>(wrapped), nullptr);
  EXPECT_EQ(FindDetail<CodeDetail>(wrapped)->code, 7);
  EXPECT_EQ(FindDetail<CodeDetail>(Error::Wrap("x: ", Error::New("plain"))), nullptr);
  EXPECT_EQ(FindDetail<CodeDetail>(Error()), nullptr);
}

TEST(EmbeddedTest, ReadsEmbeddedFilesByNameWithEitherSeparator) {
  auto content = ReadEmbedded("plugin\\i18n\\resources\\en_US.all.json");
  ASSERT_TRUE(content.has_value()) << content.error().message();
  EXPECT_EQ(content->front(), '[');

  auto missing = ReadEmbedded("plugin/i18n/resources/xx_XX.all.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "Asset plugin/i18n/resources/xx_XX.all.json not found");
}

}  // namespace
}  // namespace base
