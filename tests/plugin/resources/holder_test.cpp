/*
 * Tests the holders that turn reply bodies into records or error values. PieceClient feeds a body
 * through the REST client in tiny pieces, so RecordHolder has to decode across piece boundaries.
 * The paging test adds two things to that path: records handed to a callback with just the
 * selected members read, and the trace text from Describe, which must still show the full page.
 * The last checks call Accept directly, without a client.
 */
#include "plugin/resources/holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "json/select.h"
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
    // The stream keeps a view into body_, so the client must outlive any stream it opens.
    return std::make_unique<Stream>(body_);
  }

 private:
  class Stream : public sdk::rest::HttpStream {
   public:
    explicit Stream(std::string_view body) : body_(body) { head_.status_code = 200; }
    const sdk::rest::HttpResponse& Head() const override { return head_; }
    std::string_view Next() override {
      // substr shortens the last piece to what is left, and removing piece.size() keeps the view
      // in range. A 7-byte body comes out as 3, 3 and 1 bytes, then as an empty view that marks
      // the end.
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
  // Describe prints the decoded record, not the reply text: offset and limit appear as 0 although
  // the body has neither.
  EXPECT_EQ(holder.Describe().rfind(R"({"offset":0,"limit":0,"total_count":2,)", 0), 0u)
      << holder.Describe();

  // A body of nothing but white space counts as empty and gives the dedicated error instead of a
  // JSON syntax error.
  PieceClient blank(" \n ");
  auto empty = sdk::rest::Client{&blank, {}}.Do(sdk::rest::Request("http://127.0.0.1:1/"),
                                                 &holder, nullptr);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().message(), sdk::rest::ErrEmptyResponseBody().message());
}

// A page handed on record by record reads only the selected members, and a trace still shows
// the page whole, as a holder that keeps it would.
TEST(ResourcesHolderTest, AHandedOnPageIsShownWhole) {
  const std::string body = R"({"total_count": 2, "resources": [
      {"id": "c1", "label": "One", "catalog_icon_url": "https://icons/1"},
      {"id": "c2", "label": "Two", "tags": ["t"]}]})";
  using models::Catalog;
  // The page stores a pointer to this selection, so ids has to live as long as any page that uses
  // it.
  const json::Select<Catalog> ids{json::KeyPath<&Catalog::ID>()};
  for (bool traced : {false, true}) {
    models::EachPage<Catalog> page;
    std::vector<std::string> handed;
    page.Resources.each = [&](Catalog&& c) { handed.push_back(json::Marshal(c)); };
    page.Resources.only = &ids.selection();
    RecordHolder<models::EachPage<Catalog>, models::Catalogs> holder(page);
    // Asked for before the reply arrives, since the members outside the selection must be kept
    // while the body is being read.
    if (traced) holder.KeepForTrace();
    PieceClient http(body);
    sdk::rest::Client client{&http, {}};
    ASSERT_TRUE(client.Do(sdk::rest::Request("http://127.0.0.1:1/"), &holder, nullptr));
    Catalog c1, c2;
    c1.ID = "c1";
    c2.ID = "c2";
    // The expected records have an ID and nothing else, so the labels, icon address and tags in
    // the body were skipped. Tracing must not change what the callback receives.
    EXPECT_EQ(handed, (std::vector<std::string>{json::Marshal(c1), json::Marshal(c2)})) << traced;
    if (!traced) continue;
    models::Catalogs whole;
    ASSERT_TRUE(json::Unmarshal(body, whole).ok());
    // The yardstick is the same body decoded in full, with the members that the callback never
    // saw.
    EXPECT_EQ(holder.Describe(), json::Marshal(whole));
  }

  // A page that reads only as selected (a member left out is not a list) is shown as it came.
  const std::string odd = R"({"resources":[{"id":"c1","tags":"not a list"}]})";
  // Reading tags as a list would fail, but the selection leaves it out, so the record is still
  // handed on once. The full decoding for the trace cannot succeed, and Describe returns the body
  // text unchanged.
  models::EachPage<Catalog> page;
  int handed = 0;
  page.Resources.each = [&](Catalog&&) { ++handed; };
  page.Resources.only = &ids.selection();
  RecordHolder<models::EachPage<Catalog>, models::Catalogs> holder(page);
  holder.KeepForTrace();
  ASSERT_TRUE(holder.Accept(odd).ok());
  EXPECT_EQ(handed, 1);
  EXPECT_EQ(holder.Describe(), odd);
}

// Stricter than RecordHolder: white space around the value is fine, but text after it makes the
// body unacceptable, as does a body that is not JSON.
TEST(ResourcesHolderTest, ErrorHolderTakesOnlyOneJsonValue) {
  JSONErrorHolder holder;
  EXPECT_TRUE(holder.Accept(R"( {"message": "x"} )").ok());
  EXPECT_FALSE(holder.Accept(R"({"message": "x"} trailing)").ok());
  EXPECT_FALSE(holder.Accept("<html>").ok());
}

}  // namespace
}  // namespace plugin::resources
