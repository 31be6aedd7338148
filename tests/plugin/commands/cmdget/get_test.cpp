// `catalog get` in-process, against the HTTP stub.

#include "plugin/commands/cmdget/get.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdget {
namespace {

constexpr char kCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"c2","label":"Other"}]})";
constexpr char kCatalog[] = R"({"id":"c1","label":"Dev Catalog","short_description":"d"})";
constexpr char kOfferings[] =
    R"({"resources":[{"id":"o1","label":"Redis HA","kinds":[{"format_kind":"helm",)"
    R"("target_kind":"kubernetes","versions":[{"version":"1.0.0","state":{"current":"published"}}]}]}]})";

class GetTest : public testutil::CommandTest {};

TEST_F(GetTest, TreeOfTheCatalogNamedInAnyCase) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1", {200, kCatalog});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kOfferings});
  ASSERT_EQ(Run({"get", "--catalog", "dev CATALOG"}).message(), "");
  EXPECT_NE(Out().find("Dev Catalog"), std::string::npos) << Out();
  EXPECT_NE(Out().find("|__Redis HA"), std::string::npos) << Out();
  EXPECT_EQ(Out().substr(Out().size() - 3), "OK\n");
}

TEST_F(GetTest, JsonIsTheCatalogRecordWithoutAnOfferingsRequest) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1", {200, kCatalog});
  ASSERT_EQ(Run({"get", "--catalog", "c1", "--output", "json"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  EXPECT_EQ(doc["label"], "Dev Catalog");
  EXPECT_FALSE(doc.contains("offerings"));
}

TEST_F(GetTest, MissingCatalog) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  ASSERT_EQ(Run({"get", "--catalog", "nope", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), "{}");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  EXPECT_TRUE(Run({"get", "--catalog", "nope"}).Is(errors::ErrCatalogNotFound()));
  // Neither a catalog nor --public: nothing is sent.
  EXPECT_TRUE(Run({"get"}).Is(errors::ErrPublicOrCatalogRequired()));
  EXPECT_EQ(Http().requests().size(), 2u);
}

TEST_F(GetTest, PublicCatalogComesFromThePublicOfferings) {
  Http().Expect("GET", "/api/v1-beta/offerings?catalog=&select=public&digest=true",
                {200, kOfferings});
  ASSERT_EQ(Run({"get", "--public", "--catalog", "ignored", "--output", "json"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  EXPECT_EQ(doc["label"], "Public Catalog");
  EXPECT_EQ(doc["short_description"], "Public Catalog");
  EXPECT_EQ(doc["offerings"][0]["label"], "Redis HA");
}

}  // namespace
}  // namespace plugin::commands::cmdget
