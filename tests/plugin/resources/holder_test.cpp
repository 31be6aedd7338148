#include "plugin/resources/holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "plugin/models/catalog.h"

namespace plugin::resources {
namespace {

// Serves one reply as a stream of 3-byte pieces; whole replies are refused, so a holder that
// needs the body whole fails.
class PieceClient : public sdk::rest::HttpClient {
 public:
  explicit PieceClient(std::string body) : body_(std::move(body)) {}
  base::Result<sdk::rest::HttpResponse> Send(const sdk::rest::HttpRequest&) override {
    return base::Fail("whole reply asked for");
  }
  base::Result<std::unique_ptr<sdk::rest::HttpStream>> Open(
      const sdk::rest::HttpRequest&) override {
    return std::make_unique<Stream>(body_);
  }

 private:
  class Stream : public sdk::rest::HttpStream {
   public:
    explicit Stream(std::string_view body) : body_(body) { head_.status_code = 200; }
    const sdk::rest::HttpResponse& Head() const override { return head_; }
    std::string_view Next() override {
      std::string_view piece = body_.substr(0, 3);
      body_.remove_prefix(piece.size());
      return piece;
    }
    base::Error Err() const override { return {}; }

   private:
    sdk::rest::HttpResponse head_;
    std::string_view body_;
  };
  std::string body_;
};

TEST(ResourcesHolderTest, RecordHolderDecodesTheReplyAsItArrives) {
  PieceClient http(R"({"total_count": 2, "resources": [{"id": "c1", "label": "Caf\u00e9"},
                     {"id": "c2", "label": "Two"}]} trailing)");
  sdk::rest::Client client{&http, {}};
  models::Catalogs page;
  RecordHolder<models::Catalogs> holder(page);
  auto response = client.Do(sdk::rest::Request("http://127.0.0.1:1/"), &holder, nullptr);
  ASSERT_TRUE(response.has_value()) << response.error().message();
  ASSERT_EQ(page.Resources.size(), 2u);
  EXPECT_EQ(page.Resources[0].Label, "Café");
  EXPECT_EQ(page.Resources[1].ID, "c2");
  EXPECT_EQ(holder.Describe().rfind(R"({"offset":0,"limit":0,"total_count":2,)", 0), 0u)
      << holder.Describe();

  PieceClient blank(" \n ");
  auto empty = sdk::rest::Client{&blank, {}}.Do(sdk::rest::Request("http://127.0.0.1:1/"),
                                                 &holder, nullptr);
  ASSERT_FALSE(empty.has_value());
  EXPECT_TRUE(empty.error().Is(sdk::rest::ErrEmptyResponseBody()));
}

TEST(ResourcesHolderTest, ErrorHolderTakesOnlyOneJsonValue) {
  JSONErrorHolder holder;
  EXPECT_TRUE(holder.Accept(R"( {"message": "x"} )").ok());
  EXPECT_FALSE(holder.Accept(R"({"message": "x"} trailing)").ok());
  EXPECT_FALSE(holder.Accept("<html>").ok());
}

}  // namespace
}  // namespace plugin::resources
