// `catalog list` in-process, against the HTTP stub.

#include "plugin/commands/cmdlist/list.h"

#include "support/command_harness.h"

namespace plugin::commands::cmdlist {
namespace {

// The second record has neither description nor update time, so one reply covers both the full row
// and the row of defaults: an empty cell and the zero time 0001-01-01. Its accented label also
// shows that columns are padded by characters shown and not by bytes.
constexpr char kTwoCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog","short_description":"For <dev> & test",)"
    R"("updated":"2024-03-01T10:20:30Z"},{"id":"c2","label":"Équipe – Zürich"}]})";

// The table of kTwoCatalogs and the OK line, as a pipe shows them.
constexpr char kTable[] =
    "Name              ID   Description        Last Updated   \n"
    "Dev Catalog       c1   For <dev> & test   2024-03-01 10:20:30 +0000 UTC   \n"
    "Équipe – Zürich   c2                      0001-01-01 00:00:00 +0000 UTC   \n"
    "                  \n"
    "OK\n";

// Coloured table of kTwoCatalogs: bold headers, the first column in cyan and a green OK.
constexpr char kColouredTable[] =
    "\x1b[1mName\x1b[0m              \x1b[1mID\x1b[0m   \x1b[1mDescription\x1b[0m        "
    "\x1b[1mLast Updated\x1b[0m   \n"
    "\x1b[36;1mDev Catalog\x1b[0m       c1   For <dev> & test   2024-03-01 10:20:30 +0000 UTC   \n"
    "\x1b[36;1mÉquipe – Zürich\x1b[0m   c2                      0001-01-01 00:00:00 +0000 UTC   \n"
    "\x1b[36;1m\x1b[0m                  \n"
    "\x1b[32;1mOK\x1b[0m\n";

class ListTest : public testutil::CommandTest {};

// The plain table on a pipe, the coloured one on a terminal; the colour switch alone decides.
TEST_F(ListTest, TableWithOkAndTheFixedHeaders) {
  struct Case {
    const char* name;
    bool terminal;
    std::optional<bool> color;
    const char* out;
  } cases[] = {
      {"pipe", false, std::nullopt, kTable},
      {"terminal", true, std::nullopt, kColouredTable},
      {"pipe with colour forced on", false, true, kColouredTable},
      {"terminal with colour turned off", true, false, kTable},
  };
  // Every pass queues its own reply, because every run sends a request. Output is compared whole,
  // so Out() has to hold the text of the latest run alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both switches are set in every pass, so nothing carries over from the case before. An empty
    // colour value leaves the choice to the terminal setting.
    SetTerminal(c.terminal);
    SetColor(c.color);
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
    ASSERT_EQ(Run({"list"}).message(), "");
    EXPECT_EQ(Out(), c.out);
    EXPECT_EQ(Err(), "");
  }
  // The four runs send the same request, so looking at the first is enough.
  const auto& q = Http().requests().at(0);
  EXPECT_EQ(q.url, std::string(kServiceURL) + "/api/v1-beta/catalogs");
  // The token carries an expiry an hour after the test's start: only its scheme is fixed.
  EXPECT_EQ(q.header.Get("Authorization").substr(0, 7), "Bearer ");
  EXPECT_EQ(q.header.Get("X-Auth-Refresh-Token"), "refresh-1");
  EXPECT_EQ(q.header.Get("X-Auth-Resource-Account"), "account-1");
  EXPECT_EQ(q.header.Get("X-Auth-Resource-Group"), "group-1");
  EXPECT_EQ(q.header.Get("Accept"), "application/json");
}

TEST_F(ListTest, JsonInAnyCaseIsTheRecordsOnlyAndAnyOtherOutputIsTheTable) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
  ASSERT_EQ(Run({"list", "--output", "JsOn"}).message(), "");
  EXPECT_EQ(Out(), R"([
    {
        "id": "c1",
        "label": "Dev Catalog",
        "short_description": "For \u003cdev\u003e \u0026 test",
        "created": "0001-01-01T00:00:00Z",
        "updated": "2024-03-01T10:20:30Z",
        "catalog_filters": {
            "include_all": false,
            "id_filters": {}
        }
    },
    {
        "id": "c2",
        "label": "Équipe – Zürich",
        "created": "0001-01-01T00:00:00Z",
        "updated": "0001-01-01T00:00:00Z",
        "catalog_filters": {
            "include_all": false,
            "id_filters": {}
        }
    }
])");
  EXPECT_EQ(Err(), "");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoCatalogs});
  // An unknown format is not an error: it falls back to the table, OK line included.
  ASSERT_EQ(Run({"list", "--output", "yaml"}).message(), "");
  EXPECT_EQ(Out(), kTable);
  EXPECT_EQ(Err(), "");
}

TEST_F(ListTest, ServiceFailureIsTheCommandsError) {
  // The reply's own message, "down", does not reach the user; the error carries the status code.
  Http().Expect("GET", "/api/v1-beta/catalogs", {500, R"({"message":"down"})"});
  EXPECT_EQ(Run({"list"}).message(),
            "error response from server: Error response from server. Status code: 500");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdlist
