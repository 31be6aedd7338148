#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "plugin/errors/errors.h"

namespace plugin::resources {
namespace {

class ResourcesPipelineTest : public testing::EndpointTest {
 protected:
  testing::StandInService service_;
  // Must come after service_: members are built in the order they are declared, and this one reads
  // the service's address. It is also destroyed first.
  EnvSetting cm_{env_, "KINTRA_ENDPOINT", service_.url()};
};

TEST_F(ResourcesPipelineTest, FixedHeadersAndPathsAsGiven) {
  KintraEndpoint e = MakeEndpoint();
  // Accept is also a fixed header, so this entry shows which of the two wins.
  KintraEndpoint::Headers extra = {{"X-Extra", "1"}, {"Accept", "text/plain"}};
  // The address already has its query and must arrive unchanged, without a second round of
  // escaping. The last two arguments mean no body and no result to decode.
  auto sent = e.makeRequestWithHeaders("GET", "/ui/v1/versions/c.v/preinstall?cluster_id=a&x=b",
                                       &extra, std::nullopt, nullptr);
  ASSERT_TRUE(sent.has_value()) << sent.error().message();
  auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 1u);
  const testutil::ReceivedRequest& r = requests[0];
  EXPECT_EQ(r.target, "/ui/v1/versions/c.v/preinstall?cluster_id=a&x=b");
  EXPECT_EQ(r.Header("Authorization"), "Bearer " + token_);
  EXPECT_EQ(r.Header("X-Auth-Refresh-Token"), "refresh-1");
  EXPECT_EQ(r.Header("X-Auth-Resource-Account"), "account-1");
  EXPECT_EQ(r.Header("X-Auth-Resource-Group"), "group-1");
  EXPECT_EQ(r.Header("X-Extra"), "1");
  EXPECT_EQ(r.Header("Accept"), "application/json");  // the fixed header replaces the extra one
  // Replacing must not leave both values in the request.
  EXPECT_EQ(r.HeaderCount("Accept"), 1);
  EXPECT_EQ(r.HeaderCount("Pragma"), 0);  // no trace variable set
}

// Records what would be sent and answers 200 with "{}".
class RecordingClient : public sdk::rest::HttpClient {
 public:
  base::Result<sdk::rest::HttpResponse> Send(const sdk::rest::HttpRequest& request) override {
    // Stores a copy, so the test can look at the request after the call has returned.
    sent.push_back(request);
    sdk::rest::HttpResponse response;
    response.status_code = 200;
    response.body = "{}";
    return response;
  }
  std::vector<sdk::rest::HttpRequest> sent;
};

TEST_F(ResourcesPipelineTest, HeadersAreSetInOrder) {
  // Takes the place of the network client, so the headers can be read in the order the endpoint
  // set them.
  auto recorder = std::make_shared<RecordingClient>();
  // Run first because context_ is dereferenced just below.
  MakeContext();
  KintraEndpoint e =
      GetKintraEndpointWithValidator(*context_, env_, nullptr, {WithHTTPClient(recorder)});
  SetEnv("SKYCTL_TRACE", "true");
  KintraEndpoint::Headers extra = {{"X-Extra", "1"}};
  ASSERT_TRUE(e.makeRequestWithHeaders("PUT", "/p", &extra, R"({"a":1})", nullptr));
  ASSERT_EQ(recorder->sent.size(), 1u);
  std::vector<std::string> names;
  for (const auto& f : recorder->sent[0].header.fields()) names.push_back(f.name);
  // Extra headers come first. That order is what lets a fixed header set later replace an extra
  // one of the same name.
  EXPECT_EQ(names, (std::vector<std::string>{"X-Extra", "Authorization", "X-Auth-Refresh-Token",
                                             "X-Auth-Resource-Account", "X-Auth-Resource-Group",
                                             "Accept", "Pragma", "Content-Type"}));
  EXPECT_EQ(recorder->sent[0].body, R"({"a":1})");
  // With a client passed in, nothing may reach the service through the default one.
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(ResourcesPipelineTest, PragmaOnlyWithATraceVariable) {
  KintraEndpoint e = MakeEndpoint();
  for (const char* name : {"SKYCTL_TRACE", "NIMBRA_TRACE"}) {
    // The value "false" still turns the header on: what counts is that the variable is set, not
    // what it says.
    SetEnv(name, "false");
    ASSERT_TRUE(e.ListCatalogs().has_value());
    std::string pragma = service_.requests().back().Header("Pragma");
    // rfind with position 0 tests for a prefix: it gives 0 only if the text starts with the
    // string.
    EXPECT_EQ(pragma.rfind("akamai-x-cache-on, akamai-x-cache-remote-on,", 0), 0u) << name;
    EXPECT_NE(pragma.find("akamai-x-feo-trace"), std::string::npos);
    // Unset before the next round, so each variable is shown to work alone and neither is left for
    // the check after the loop.
    SetEnv(name, std::nullopt);
  }
  ASSERT_TRUE(e.ListCatalogs().has_value());
  EXPECT_EQ(service_.requests().back().Header("Pragma"), "");
}

TEST_F(ResourcesPipelineTest, NotLoggedInSendsNothing) {
  // The context has to be made again after this change to pick up the empty token.
  raw_token_ = "";
  MakeContext();
  KintraEndpoint e = MakeEndpoint();
  auto direct =
      e.makeRequestWithHeaders("GET", "/api/v1-beta/catalogs", nullptr, std::nullopt, nullptr);
  EXPECT_TRUE(direct.error().Is(errors::ErrNotLoggedIn()));
  EXPECT_TRUE(e.makeGCRequest("GET", "/api/v1/x", std::nullopt, nullptr)
                  .error()
                  .Is(errors::ErrNotLoggedIn()));
  // The same error as in the direct calls, with the prefix ListCatalogs adds.
  EXPECT_EQ(e.ListCatalogs().error().message(),
            "error response from server: " + errors::ErrNotLoggedIn().message());
  EXPECT_TRUE(service_.requests().empty());
}

TEST_F(ResourcesPipelineTest, FailureTable) {
  KintraEndpoint e = MakeEndpoint();
  // A failure whose body is readable JSON gives the status code alone. Text, cut-off JSON and an
  // empty body are added after "message: " as they came, so the 502 row ends right after that
  // word. The last two rows have success statuses and fail only because a result was asked for.
  struct Case {
    testutil::Reply reply;
    std::string error;
  } cases[] = {
      {{404, R"({"message":"gone"})"}, "Error response from server. Status code: 404"},
      {{404, "gone for good", "text/plain"},
       "Error response from server. Status code: 404; message: gone for good"},
      {{500, "{\"truncated\":", "application/json"},
       "Error response from server. Status code: 500; message: {\"truncated\":"},
      {{502, ""}, "Error response from server. Status code: 502; message: "},
      {{200, R"({"resources":"none"})"}, "resources"},  // a decoding error names the member
      {{204, ""}, "empty response body"},
  };
  for (const Case& c : cases) {
    service_.SetReply(c.reply);
    models::Catalogs page;
    // Having a holder is what makes the endpoint decode the body.
    RecordHolder<models::Catalogs> holder(page);
    auto r = e.makeRequestWithHeaders("GET", "/any", nullptr, std::nullopt, &holder);
    ASSERT_FALSE(r.has_value()) << c.reply.status;
    // The decoder's wording is matched only in part; the other messages are compared whole.
    if (c.reply.status == 200) {
      EXPECT_NE(r.error().message().find(c.error), std::string::npos) << r.error().message();
    } else {
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
  // No result holder: any success status and body are fine.
  service_.SetReply({204, ""});
  // The same 204 reply failed in the table, where a holder was passed. value_or gives the
  // comparison a response to read even if the call fails.
  EXPECT_EQ(e.makeRequestWithHeaders("DELETE", "/x", nullptr, std::nullopt, nullptr)
                .value_or(sdk::rest::HttpResponse{})
                .status_code,
            204);
}

TEST_F(ResourcesPipelineTest, BrokenTransportsAreErrors) {
  KintraEndpoint e = MakeEndpoint();
  // A reply cut short of its announced length, and a connection closed without a reply.
  testutil::ScriptedServer cut([](testutil::ScriptedConnection& c) {
    // Announces 100 bytes but sends 4, so the end of the connection comes too early.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nContent-Type: application/json\r\n\r\n{\"re");
  });
  // The handler returns without sending anything.
  testutil::ScriptedServer closed([](testutil::ScriptedConnection&) {});
  for (const testutil::ScriptedServer* s : {&cut, &closed}) {
    // The endpoint object already exists, so this works only because the address is read from the
    // environment at each call.
    SetEnv("KINTRA_ENDPOINT", s->url());
    auto catalogs = e.ListCatalogs();
    ASSERT_FALSE(catalogs.has_value());
    // Only the start is compared; the cause that follows depends on how the connection broke.
    EXPECT_EQ(catalogs.error().message().rfind("error response from server: Get \"" + s->url(), 0),
              0u)
        << catalogs.error().message();
  }
  // The bracket of the IPv6 host is never closed, so the address can't be parsed and the failure
  // comes while the request is built, before any connection.
  SetEnv("KINTRA_ENDPOINT", "http://[::1");
  testing::TraceCapture trace;
  EXPECT_FALSE(e.ListCatalogs().has_value());
  EXPECT_NE(trace.text().find("An error occurred while building request:\n"), std::string::npos);
}

TEST_F(ResourcesPipelineTest, TracesRequestAndResponse) {
  KintraEndpoint e = MakeEndpoint();
  e.BaseURLPath = "HTTP://Example.Test";  // only shown, in normal form
  testing::TraceCapture trace;
  ASSERT_TRUE(e.ListCatalogs().has_value());
  std::string text = trace.text();
  EXPECT_NE(text.find("Request URL GET http://Example.Test/api/v1-beta/catalogs"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("REQUEST: ["), std::string::npos);
  EXPECT_NE(text.find("GET /api/v1-beta/catalogs HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(text.find("Authorization: [PRIVATE DATA HIDDEN]"), std::string::npos);
  // The token must not turn up anywhere in the trace, not just be masked in its header.
  EXPECT_EQ(text.find(token_), std::string::npos);
  EXPECT_NE(text.find("RESPONSE: ["), std::string::npos);
  // "ms" ends the elapsed time, whose digits vary and are left out of the match.
  EXPECT_NE(text.find("ms\nHTTP/1.1 200 OK\r\n"), std::string::npos);
  EXPECT_NE(text.find("Body:\n{\"offset\":0"), std::string::npos);
  EXPECT_NE(text.find("\"label\":\"My Catalog\""), std::string::npos);
  // Validating twice, once per check.
  std::size_t checks = 0;
  // The ++at after a hit moves the search one byte on; without it find would return the same place
  // forever.
  for (std::size_t at = 0;
       (at = text.find("Validating IAM token locally", at)) != std::string::npos; ++at) {
    ++checks;
  }
  EXPECT_EQ(checks, 2u);

  // Such a body must not be written to the trace raw; a placeholder stands in its place. No holder
  // is passed, so nothing tries to decode it as JSON.
  service_.SetReply({200, "PK\x03\x04", "application/zip"});
  ASSERT_TRUE(e.makeRequestWithHeaders("GET", "/zip", nullptr, std::nullopt, nullptr));
  EXPECT_NE(trace.text().find("Body:\n[Binary data]"), std::string::npos);

  service_.SetReply({409, R"({"message":"conflict"})"});
  EXPECT_FALSE(e.makeRequestWithHeaders("GET", "/c", nullptr, std::nullopt, nullptr));
  EXPECT_NE(trace.text().find("Raw error contents from server: HTTP/1.1 409 Conflict\r\n"),
            std::string::npos);
}

TEST_F(ResourcesPipelineTest, GlobalCatalogRequestsCheckTheTokenOnceAndUseTheirOwnBase) {
  testing::StandInService gc;
  // Global catalog requests take their address from this variable, while KINTRA_ENDPOINT still
  // points at service_.
  SetEnv("GLOBAL_CATALOG_ENDPOINT", gc.url());
  KintraEndpoint e = MakeEndpoint();
  testing::TraceCapture trace;
  ASSERT_TRUE(e.makeGCRequest("GET", "/api/v1/x?y=z", std::nullopt, nullptr));
  EXPECT_EQ(gc.Others(), std::vector<std::string>{"GET /api/v1/x?y=z"});
  EXPECT_EQ(gc.requests()[0].Header("X-Auth-Resource-Group"), "group-1");
  EXPECT_TRUE(service_.requests().empty());
  std::string text = trace.text();
  EXPECT_NE(text.find("Request URL GET " + gc.url() + "/api/v1/x?y=z"), std::string::npos);
  // The first and last places found are the same, so the check isn't logged a second time, unlike
  // for ListCatalogs.
  EXPECT_EQ(text.find("Validating IAM token locally"), text.rfind("Validating IAM token locally"));
}

TEST_F(ResourcesPipelineTest, CancelledContextFailsAfterTheReply) {
  KintraEndpoint e = MakeEndpoint();
  e.Context = nullptr;  // absent: the background context is used
  ASSERT_TRUE(e.ListCatalogs().has_value());
  // The call stored the background context in the endpoint, which gives the test something to
  // cancel.
  ASSERT_NE(e.Context, nullptr);
  e.Context->Cancel();
  EXPECT_EQ(e.ListCatalogs().error().message(), "error response from server: context canceled");
}

}  // namespace
}  // namespace plugin::resources
