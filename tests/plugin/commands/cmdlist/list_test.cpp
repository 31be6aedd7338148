// `catalog list` in-process, against the HTTP stub.

#include "plugin/commands/cmdlist/list.h"

#include "support/command_harness.h"

namespace plugin::commands::cmdlist {
namespace {

using testutil::Reply;

constexpr char kTwoCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog","short_description":"For <dev> & test",)"
    R"("updated":"2024-03-01T10:20:30Z"},{"id":"c2","label":"Équipe – Zürich"}]})";

class ListTest : public testutil::CommandTest {};

TEST_F(ListTest, TableWithOkAndTheFixedHeaders) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
  ASSERT_EQ(Run({"list"}).message(), "");
  EXPECT_EQ(Out(),
            "Name              ID   Description        Last Updated   \n"
            "Dev Catalog       c1   For <dev> & test   2024-03-01 10:20:30 +0000 UTC   \n"
            "Équipe – Zürich   c2                      0001-01-01 00:00:00 +0000 UTC   \n"
            "                  \n"
            "OK\n");
  const auto& q = Http().requests().at(0);
  EXPECT_EQ(q.url, std::string(kServiceURL) + "/api/v1-beta/catalogs");
  EXPECT_EQ(q.header.Get("Authorization").substr(0, 7), "Bearer ");
  EXPECT_EQ(q.header.Get("X-Auth-Refresh-Token"), "refresh-1");
  EXPECT_EQ(q.header.Get("X-Auth-Resource-Account"), "account-1");
  EXPECT_EQ(q.header.Get("X-Auth-Resource-Group"), "group-1");
  EXPECT_EQ(q.header.Get("Accept"), "application/json");
}

TEST_F(ListTest, JsonInAnyCaseIsTheRecordsOnlyAndAnyOtherOutputIsTheTable) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
  ASSERT_EQ(Run({"list", "--output", "JsOn"}).message(), "");
  const std::string json = Out();
  EXPECT_EQ(json.substr(0, 10), "[\n    {\n  ");
  EXPECT_NE(json.find(R"("short_description": "For \u003cdev\u003e \u0026 test")"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.back(), ']');
  ASSERT_EQ(Run({"list", "--output", "yaml"}).message(), "");
  EXPECT_EQ(Out().substr(json.size(), 4), "Name");
}

TEST_F(ListTest, ServiceFailureIsTheCommandsError) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {500, R"({"message":"down"})"});
  EXPECT_EQ(Run({"list"}).message(),
            "error response from server: Error response from server. Status code: 500");
  EXPECT_EQ(Out(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdlist
