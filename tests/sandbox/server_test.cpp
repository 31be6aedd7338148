/*
 * Exercises the whole server over real sockets: the catalog, sign-in and search services, the
 * request log, TLS and the injected faults. Most tests send requests through an HTTP client and
 * then look at the server's own copy of the data or log. Where the exact bytes matter, they use
 * raw sockets, since a client library hides or rejects a damaged reply. The last tests put many
 * connections on the server at once to check that threads are released and limited rules are
 * counted exactly.
 */
#include "sandbox/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "base/base64.h"
#include "plugin/resources/jwt.h"
#include "sandbox/certificates.h"
#include "sandbox/seed.h"
#include "support/test_util.h"

namespace sandbox {
namespace {

// A socket connected to 127.0.0.1:`port` that has sent `request`; -1 on failure.
int SendRaw(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Socket addresses hold the port in network byte order.
  address.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  // A short write counts as failure too, so a returned socket has sent the complete request. The
  // caller then owns it and must close it.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends `request` on a new connection to 127.0.0.1:`port` and reads until the server closes it.
std::string RawExchange(int port, const std::string& request) {
  // Reading ends only when the server closes the connection, so the request should carry
  // "Connection: close". A failed connection gives an empty string. The result holds head and body
  // exactly as they came in.
  int fd = SendRaw(port, request);
  std::string response;
  char buffer[1024];
  ssize_t n;
  while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) response.append(buffer, n);
  if (fd >= 0) close(fd);
  return response;
}

// The seed's version with this number, in the offering with this label.
VersionRef SeedVersion(DataSet& data, const std::string& offering_label,
                       const std::string& number) {
  // The result points into `data`, so it is valid only while that data set lives and its lists do
  // not change. When nothing matches, the empty reference tests as false.
  for (auto& catalog : data.Catalogs) {
    for (auto& offering : catalog.Offerings) {
      if (offering.Label != offering_label) continue;
      for (auto& kind : offering.Kinds) {
        for (auto& version : kind.Versions) {
          if (version.Version == number) return {&catalog, &offering, &kind, &version};
        }
      }
    }
  }
  return {};
}

class SandboxServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start().has_value());
    client_ = std::make_unique<httplib::Client>(server_.BaseURL());
    // Kept apart from the headers because raw requests write their Authorization line by hand, and
    // the log test compares the value.
    token_ = server_.IssueToken(3600);
    headers_ = {{"Authorization", "Bearer " + token_}};
  }

  // The locator of a seeded version.
  std::string Locator(const std::string& offering_label, const std::string& number) {
    // A local copy that must outlive `ref`, which points into it. The returned string is built
    // before the copy goes away.
    DataSet data = server_.Data();
    VersionRef ref = SeedVersion(data, offering_label, number);
    // ASSERT_TRUE does not compile in a function that returns a value, so a missing version is
    // recorded here and an empty locator is returned.
    EXPECT_TRUE(ref) << offering_label << " " << number;
    return ref ? ref.catalog->ID + "." + ref.version->ID : "";
  }

  std::string CatalogID(const std::string& label) {
    for (const auto& catalog : server_.Data().Catalogs) {
      if (catalog.Label == label) return catalog.ID;
    }
    ADD_FAILURE() << "no catalog " << label;
    return "";
  }

  static nlohmann::json Body(const httplib::Result& result) {
    return nlohmann::json::parse(result->body);
  }

  Server server_{Seed()};
  std::unique_ptr<httplib::Client> client_;
  std::string token_;
  httplib::Headers headers_;
};

TEST_F(SandboxServerTest, CatalogCreateListDeleteRoundTrip) {
  auto created =
      client_->Post("/api/v1-beta/catalogs", headers_,
                    R"({"label":"QA Catalog","resource_group_id":"rg-1","short_description":""})",
                    "application/json");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  std::string id = Body(created)["id"];
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(Body(created)["resource_group_id"], "rg-1");

  auto listed = client_->Get("/api/v1-beta/catalogs", headers_);
  ASSERT_EQ(listed->status, 200);
  nlohmann::json resources = Body(listed)["resources"];
  // The seed has four catalogs. The new one is the fifth and stands at the end of the list.
  ASSERT_EQ(resources.size(), 5u);
  EXPECT_EQ(resources.back()["id"], id);
  EXPECT_EQ(resources.back()["label"], "QA Catalog");
  EXPECT_FALSE(resources.front().contains("offerings")) << "the list never carries offerings";

  auto deleted = client_->Delete("/api/v1-beta/catalogs/" + id, headers_);
  ASSERT_EQ(deleted->status, 200);
  EXPECT_EQ(Body(client_->Get("/api/v1-beta/catalogs", headers_))["resources"].size(), 4u);
  auto gone = client_->Get("/api/v1-beta/catalogs/" + id, headers_);
  EXPECT_EQ(gone->status, 404);
  EXPECT_TRUE(Body(gone).contains("message"));
}

TEST_F(SandboxServerTest, CatalogCreationRejectsAMalformedBody) {
  // This body is valid JSON, but the label is a number where a string belongs, so the type check
  // has to refuse it.
  auto created =
      client_->Post("/api/v1-beta/catalogs", headers_, "{\"label\": 3}", "application/json");
  EXPECT_EQ(created->status, 400);
}

TEST_F(SandboxServerTest, VersionLookupByLocatorReturnsTheOwningOffering) {
  std::string locator = Locator("Redis HA", "7.1.0");
  auto reply = client_->Get("/api/v1-beta/versions/" + locator, headers_);
  ASSERT_EQ(reply->status, 200) << reply->body;
  nlohmann::json offering = Body(reply);
  EXPECT_EQ(offering["label"], "Redis HA");
  // The part of the locator before the dot is the catalog's id.
  EXPECT_EQ(offering["catalog_id"], locator.substr(0, locator.find('.')));
  // The reply is the whole offering, with the requested version as the first of its first kind.
  nlohmann::json first = offering["kinds"][0]["versions"][0];
  EXPECT_EQ(first["version"], "7.1.0");
  EXPECT_EQ(first["version_locator"], locator);

  // The extra letter keeps the catalog part valid, so only an exact comparison of the version part
  // can refuse it.
  EXPECT_EQ(client_->Get("/api/v1-beta/versions/" + locator + "x", headers_)->status, 404);
  EXPECT_EQ(client_->Get("/api/v1-beta/versions/no-dot", headers_)->status, 404);
}

TEST_F(SandboxServerTest, PublishingAndDeprecationChangeTheState) {
  struct Case {
    std::string action;
    std::string state;
  };
  // The four actions run on one version, so each starts from the state the previous one left
  // behind.
  std::string locator = Locator("Redis HA", "7.1.0");
  for (const Case& c :
       {Case{"account-publish", "account-published"}, Case{"orvane-publish", "orvane-published"},
        Case{"public-publish", "public-published"}, Case{"deprecate", "deprecated"}}) {
    auto reply = client_->Post("/api/v1-beta/versions/" + locator + "/" + c.action, headers_, "",
                               "application/json");
    ASSERT_EQ(reply->status, 202) << c.action << ": " << reply->body;
    // The status is 202, yet the data is read at once: the state must already have changed when
    // the reply arrives.
    DataSet data = server_.Data();
    EXPECT_EQ(FindVersion(data, locator).version->State.Current, c.state) << c.action;
  }
}

TEST_F(SandboxServerTest, PublishingNeedsTheCatalogRights) {
  // The caller may publish to Orvaners in "Production Apps" but not to the public.
  std::string locator = Locator("Postgres Operator", "0.9.0");
  auto refused = client_->Post("/api/v1-beta/versions/" + locator + "/public-publish", headers_, "",
                               "application/json");
  EXPECT_EQ(refused->status, 403);
  DataSet data = server_.Data();
  // A refusal must leave the version untouched, so the state is checked as well as the status.
  EXPECT_EQ(FindVersion(data, locator).version->State.Current, "draft");
}

TEST_F(SandboxServerTest, WorkingCopyCreatesADraftThatCommitMergesBack) {
  std::string locator = Locator("NGINX Ingress Controller", "4.2.1");
  auto copy = client_->Post("/api/v1-beta/versions/" + locator + "/workingcopy", headers_, "",
                            "application/json");
  ASSERT_EQ(copy->status, 200) << copy->body;
  EXPECT_EQ(Body(copy)["version"], "4.2.1-draft");
  EXPECT_EQ(Body(copy)["state"]["current"], "draft");
  // Looking the draft up by its number shows that it was stored in the offering and not merely
  // returned in the reply.
  std::string draft_locator = Locator("NGINX Ingress Controller", "4.2.1-draft");
  EXPECT_EQ(Body(copy)["version_locator"], draft_locator);

  // Reload the draft's package, then merge it: the original takes the new package.
  DataSet data = server_.Data();
  VersionRef draft = FindVersion(data, draft_locator);
  // targetVersion names the draft, so the reload gives the new package to the draft. The original
  // gets it only through the commit below.
  std::string path = "/api/v1-beta/catalogs/" + draft.catalog->ID + "/offerings/" +
                     draft.offering->ID +
                     "/reload?zipurl=https://charts.orvane.example/nginx-ingress-4.2.2.tgz"
                     "&targetVersion=4.2.1-draft&includeConfig=false";
  auto reloaded = client_->Put(path, headers_, "", "application/json");
  ASSERT_EQ(reloaded->status, 200) << reloaded->body;

  auto merged = client_->Post("/api/v1-beta/versions/" + draft_locator + "/commit", headers_, "",
                              "application/json");
  ASSERT_EQ(merged->status, 200) << merged->body;
  // Takes a new copy, since the earlier one does not show the commit. `draft` pointed into the old
  // contents and must not be used after this.
  data = server_.Data();
  EXPECT_FALSE(FindVersion(data, draft_locator)) << "the draft is merged away";
  models::Version original = *FindVersion(data, locator).version;
  EXPECT_EQ(original.TgzURL, "https://charts.orvane.example/nginx-ingress-4.2.2.tgz");
  // The original takes the draft's package but keeps its own published state.
  EXPECT_EQ(original.State.Current, "account-published");
}

TEST_F(SandboxServerTest, ImportDerivesTheOfferingFromThePackageAddress) {
  std::string catalog = CatalogID("Partner Software");
  std::string path = "/api/v1-beta/catalogs/" + catalog +
                     "/import/offerings?zipurl=https://repo.example/charts/my-chart-1.2.3.tgz"
                     "&includeConfig=true";
  auto imported = client_->Post(path, headers_, "", "application/json");
  ASSERT_EQ(imported->status, 201) << imported->body;
  nlohmann::json offering = Body(imported);
  // Name and label both come from the file name "my-chart-1.2.3.tgz", and so does the version
  // below.
  EXPECT_EQ(offering["name"], "my-chart");
  EXPECT_EQ(offering["label"], "my-chart");
  nlohmann::json kind = offering["kinds"][0];
  EXPECT_EQ(kind["format_kind"], "helm");
  EXPECT_EQ(kind["target_kind"], "zup");
  nlohmann::json version = kind["versions"][0];
  EXPECT_EQ(version["version"], "1.2.3");
  EXPECT_EQ(version["version_locator"], catalog + "." + version["id"].get<std::string>());
  EXPECT_EQ(version["configuration"].size(), 2u);

  EXPECT_EQ(client_->Post(path, headers_, "", "application/json")->status, 409)
      << "the same package twice";
  std::string offering_path =
      "/api/v1-beta/catalogs/" + catalog + "/offerings/" + offering["id"].get<std::string>();
  // An empty targetVersion leaves the number to the package address, here "2.0". The new version
  // joins the existing kind as its second entry.
  auto added = client_->Post(offering_path +
                                 "/version?zipurl=https://repo.example/charts/my-chart-2.0.tgz"
                                 "&targetVersion=&includeConfig=false",
                             headers_, "", "application/json");
  ASSERT_EQ(added->status, 201) << added->body;
  EXPECT_EQ(Body(added)["kinds"][0]["versions"][1]["version"], "2.0");
}

TEST_F(SandboxServerTest, RequestsWithoutContentLengthAreServed) {
  // Some clients send a POST without a body and without Content-Length.
  std::string locator = Locator("Redis HA", "7.1.0");
  // Written by hand because an HTTP client library may add a Content-Length of 0 itself, and then
  // the case would not be tested.
  std::string request = "POST /api/v1-beta/versions/" + locator +
                        "/account-publish HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                        token_ + "\r\nConnection: close\r\n\r\n";
  std::string response = RawExchange(server_.port(), request);
  // The first 12 characters are the protocol, a blank and the three-digit status.
  EXPECT_EQ(response.substr(0, 12), "HTTP/1.1 202") << response;
}

TEST_F(SandboxServerTest, RefreshIssuesAFreshTokenThatTheServicesAccept) {
  std::string basic = "Basic " + base::Base64Encode("sx:sx");
  auto reply = client_->Post("/identity/token", {{"Authorization", basic}},
                             "grant_type=refresh_token&refresh_token=" + server_.RefreshToken() +
                                 "&response_type=cloud_iam",
                             "application/x-www-form-urlencoded");
  ASSERT_EQ(reply->status, 200) << reply->body;
  nlohmann::json token = Body(reply);
  EXPECT_EQ(token["token_type"], "Bearer");
  EXPECT_EQ(token["refresh_token"], server_.RefreshToken());
  EXPECT_EQ(token["expires_in"], 3600);
  // Reads the token with the plugin's own parser, so the claims are checked the way the plugin
  // sees them.
  auto claims =
      plugin::resources::parseJWTToken("Bearer " + token["access_token"].get<std::string>());
  ASSERT_TRUE(claims.has_value());
  EXPECT_EQ(claims->exp, token["expiration"].get<int64_t>());
  // The token was issued a moment ago, so a few seconds of difference are allowed for a slow run.
  EXPECT_NEAR(static_cast<double>(claims->iat), static_cast<double>(std::time(nullptr)), 5);

  httplib::Headers fresh = {
      {"Authorization", "Bearer " + token["access_token"].get<std::string>()}};
  EXPECT_EQ(client_->Get("/api/v1-beta/catalogs", fresh)->status, 200);
}

TEST_F(SandboxServerTest, RefreshRefusesBadCredentialsAndUnknownTokens) {
  struct Case {
    std::string client;
    std::string refresh_token;
    int status;
    std::string code;
  };
  // Each case has one wrong part: first the client's secret with a valid refresh token, then the
  // refresh token with valid credentials. The status and error code tell the two apart.
  for (const Case& c : {Case{"sx:wrong", server_.RefreshToken(), 401, "NBNIM0109E"},
                        Case{"sx:sx", "not-the-token", 400, "NBNIM0407E"}}) {
    auto reply = client_->Post("/identity/token",
                               {{"Authorization", "Basic " + base::Base64Encode(c.client)}},
                               "grant_type=refresh_token&refresh_token=" + c.refresh_token,
                               "application/x-www-form-urlencoded");
    EXPECT_EQ(reply->status, c.status) << c.client;
    EXPECT_EQ(Body(reply)["errorCode"], c.code) << c.client;
  }
  // The expiry is in Unix seconds, so 1 lies far in the past. Credentials and token are both right
  // in the next request, which leaves the expiry as the only reason to refuse it.
  server_.Update([](DataSet& data) { data.RefreshTokenExpires = 1; });
  auto expired =
      client_->Post("/identity/token", {{"Authorization", "Basic " + base::Base64Encode("sx:sx")}},
                    "grant_type=refresh_token&refresh_token=" + server_.RefreshToken(),
                    "application/x-www-form-urlencoded");
  EXPECT_EQ(expired->status, 400);
}

TEST_F(SandboxServerTest, ExpiredOrForeignTokensAreRefused) {
  // An unsigned token like ours but from another issuer.
  std::string foreign = "eyJhbGciOiJub25lIn0.eyJleHAiOjk5OTk5OTk5OTl9.";
  // A negative lifetime gives a token that has already expired. The empty string stands for a
  // request without any Authorization header.
  for (const std::string& authorization :
       {"Bearer " + server_.IssueToken(-5), std::string(""), "Bearer " + foreign}) {
    httplib::Headers headers;
    if (!authorization.empty()) headers = {{"Authorization", authorization}};
    // The catalog API and the global search are both asked, so each has to check the token.
    for (const char* path : {"/api/v1-beta/catalogs", "/api/v1/?q=active:true"}) {
      auto reply = client_->Get(path, headers);
      EXPECT_EQ(reply->status, 401) << path << " with " << authorization;
      EXPECT_TRUE(Body(reply).contains("message"));
    }
  }
}

TEST_F(SandboxServerTest, GlobalSearchFiltersByKindAndSorts) {
  auto names = [&](const std::string& query) {
    auto reply = client_->Get("/api/v1/?catalog=true&include=true&" + query, headers_);
    EXPECT_EQ(reply->status, 200) << reply->body;
    std::vector<std::string> found;
    // Kept in a variable because the loop refers to part of it. Looping over
    // Body(reply)["resources"] directly would leave a reference into an object that is already
    // destroyed.
    nlohmann::json page = Body(reply);
    for (const auto& entry : page["resources"]) found.push_back(entry["name"]);
    return found;
  };
  using Names = std::vector<std::string>;
  // The %20 separates two search terms, which must both hold. Only the sort direction differs from
  // the next query, so the same names come back reversed.
  EXPECT_EQ(names("descending=false&global=false&q=kind:software%20active:true&sort-by=name"),
            (Names{"grafana-software", "wordpress-software"}));
  EXPECT_EQ(names("descending=true&global=false&q=kind:software%20active:true&sort-by=name"),
            (Names{"wordpress-software", "grafana-software"}));
  EXPECT_EQ(names("descending=false&global=false&q=kind:iaas%20active:true"),
            (Names{"block-storage-vpc", "load-balancer-vpc"}));
}

TEST_F(SandboxServerTest, RecordsEveryRequest) {
  client_->Get("/api/v1-beta/catalogs?limit=5", headers_);
  client_->Post("/api/v1-beta/catalogs", headers_, R"({"label":"x"})", "application/json");
  auto log = server_.Requests();
  // Setting up the fixture issues its token without an HTTP request, so the log holds just the two
  // requests above, in the order they were sent.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/api/v1-beta/catalogs");
  EXPECT_EQ(log[0].query, "limit=5");
  // The name is asked for in lowercase although it was sent with a capital, so the lookup ignores
  // case.
  EXPECT_EQ(log[0].Header("authorization"), "Bearer " + token_);
  EXPECT_EQ(log[1].body, R"({"label":"x"})");
  server_.ClearRequests();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST(SandboxServerTlsTest, ServesHttpsUnderTheGivenCertificate) {
  auto tls = MakeTlsIdentity("");
  ASSERT_TRUE(tls.has_value()) << tls.error().message();
  // The server receives a pointer to the identity, so `tls` is declared first and outlives it.
  Server server(Seed(), &tls->server);
  auto port = server.Start();
  ASSERT_TRUE(port.has_value()) << port.error().message();
  EXPECT_EQ(server.BaseURL(), "https://127.0.0.1:" + std::to_string(*port));

  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("ca.pem"), tls->authority.CertificatePem());
  httplib::Client trusting(server.BaseURL());
  trusting.set_ca_cert_path(dir.Join("ca.pem"));
  // With verification on, the request succeeds only if the server's certificate leads back to the
  // authority written to ca.pem.
  trusting.enable_server_certificate_verification(true);
  auto listed = trusting.Get("/nb/list/kintra");
  ASSERT_TRUE(listed) << httplib::to_string(listed.error());
  EXPECT_EQ(listed->status, 200);

  // Plain HTTP on that port is not served.
  httplib::Client plain("http://127.0.0.1:" + std::to_string(*port));
  // Bounds the wait in case the server neither answers nor closes the connection.
  plain.set_read_timeout(5);
  EXPECT_FALSE(plain.Get("/nb/list/kintra"));
  // Only the HTTPS request was logged. The plain one never became a request.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Each kind of fault as it reaches a client, on the repository list (no sign-in needed).
TEST_F(SandboxServerTest, FaultsShapeTheReply) {
  const std::string request =
      "GET /nb/list/kintra HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  // A reply without any fault, from which the expected lengths and bodies below are taken.
  const std::string whole = RawExchange(server_.port(), request);
  const std::string body = whole.substr(whole.find("\r\n\r\n") + 4);
  // With more than 40 bytes, the trickle of 20 bytes at a time needs at least three pieces, so it
  // has pauses to measure.
  ASSERT_GT(body.size(), 40u) << whole;
  // Even a cut reply announces the full length in its head, which is how a client can notice that
  // bytes are missing.
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";

  struct Case {
    std::string rule;  // "" for none; the latency below applies to every case
    std::string head;  // expected in the head
    std::string body;  // expected body
    // Only a lower limit is checked, because a busy machine can make any reply slower. A trickle
    // pauses between pieces: 100 bytes at 20 per piece make 5 pieces and (100 - 1) / 20 = 4
    // pauses, so at least 160 ms at 40 ms each.
    std::chrono::milliseconds at_least;
  } cases[] = {
      {"GET ^/nb/list/kintra$ status=429 retry-after=7",
       "HTTP/1.1 429 ",
       R"({"message":"fault injected by the sandbox: status 429"})",
       {}},
      {"GET ^/nb/list/kintra$ status=204", "HTTP/1.1 204 ", "", {}},
      {"GET ^/nb/list/kintra$ cut=10", length, body.substr(0, 10), {}},
      {"GET ^/nb/list/kintra$ cut=0", length, "", {}},
      {"GET ^/nb/list/kintra$ trickle=20/40", length, body,
       std::chrono::milliseconds((body.size() - 1) / 20 * 40)},
      {"* kintra delay=300", "HTTP/1.1 200 ", body, std::chrono::milliseconds(300)},
      {"* kintra delay=200 status=502", "HTTP/1.1 502 ",
       R"({"message":"fault injected by the sandbox: status 502"})",
       std::chrono::milliseconds(200)},
      {"POST kintra status=500", "HTTP/1.1 200 ", body, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    auto rule = ParseFaultRule(c.rule);
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    // The first matching rule wins, so a rule left from the previous case could answer in place of
    // the new one.
    server_.ClearFaults();
    server_.AddFault(std::move(*rule));
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = RawExchange(server_.port(), request);
    const auto took = std::chrono::steady_clock::now() - start;
    const std::size_t blank = reply.find("\r\n\r\n");
    ASSERT_NE(blank, std::string::npos) << reply;
    // The two extra characters keep the line break of the last header, so an expected line ending
    // in \r\n is found even when it comes last.
    EXPECT_NE(reply.substr(0, blank + 2).find(c.head), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(blank + 4), c.body);
    EXPECT_GE(took, c.at_least);
    if (c.rule.find("retry-after") != std::string::npos) {
      EXPECT_NE(reply.find("Retry-After: 7\r\n"), std::string::npos) << reply;
    }
  }
  server_.ClearFaults();
  // The rules are gone, so the delay measured here comes from the latency alone, and the body must
  // arrive unchanged.
  server_.SetLatency(std::chrono::milliseconds(250));
  const auto start = std::chrono::steady_clock::now();
  const std::string late = RawExchange(server_.port(), request);
  EXPECT_EQ(late.substr(late.find("\r\n\r\n") + 4), body);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST_F(SandboxServerTest, ATrickleEndsWhenTheClientGoesAway) {
  // Each trickle would hold a listener thread for half a minute: more of them than the listener
  // has threads (as many as the HTTP library starts), each left after its head.
  server_.AddFault(*ParseFaultRule("GET ^/nb/list/kintra$ trickle=1/200"));
  // Two more than the larger of 8 and one less than the hardware threads. With 4 hardware threads
  // that makes 10 connections, and with 16 it makes 17.
  const unsigned trickles = std::max(8u, std::thread::hardware_concurrency() - 1) + 2;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < trickles; ++i) {
    int fd = SendRaw(server_.port(), "GET /nb/list/kintra HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_GE(fd, 0);
    // If no thread picks the request up, read() gives up after two seconds and the check on the
    // head fails, instead of the test hanging.
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string head;
    // Reading byte by byte stops right after the head, so the connection is closed while nearly
    // all of the body is still to come.
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && read(fd, &c, 1) == 1) head += c;
    close(fd);
    ASSERT_NE(head.find("HTTP/1.1 200"), std::string::npos) << "trickle " << i << " not served";
  }
  // This reply needs a free listener thread, which exists only if abandoned trickles end early.
  auto reply = client_->Get("/api/v1-beta/catalogs", headers_);
  ASSERT_TRUE(reply) << "no thread came free";
  EXPECT_EQ(reply->status, 200);
  // Far below the half minute that one complete trickle would take, so waiting for the trickles to
  // run out cannot pass.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(SandboxServerTest, TwoHundredParallelRequestsWithFaultsAreEachAnswered) {
  // Fetched before the rules exist, as the intact body to compare the later replies with.
  const std::string releases = client_->Get("/nb/list/kintra")->body;
  for (const char* text :
       {"GET ^/api/v1-beta/catalogs$ status=503 times=50",
        "GET ^/api/v1-beta/catalogs$ delay=20 times=50", "GET ^/nb/list/kintra$ cut=10 times=30",
        "GET ^/nb/list/kintra$ trickle=50/10"}) {
    auto rule = ParseFaultRule(text);
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    server_.AddFault(std::move(*rule));
  }
  // Removes the request above from the log, so that the count at the end is exactly the 200
  // parallel ones.
  server_.ClearRequests();
  constexpr int kRequests = 200;
  // Both lists get their full size before the threads start, and each thread writes only to its
  // own index, so no lock is needed.
  std::vector<int> outcome(kRequests);  // status; -1: no reply
  std::vector<std::string> bodies(kRequests);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) {
    // i is captured by value because the loop moves on while the threads run. Even numbers ask for
    // catalogs and odd ones for the repository list, 100 each.
    threads.emplace_back([&, i] {
      httplib::Client client(server_.BaseURL());
      client.set_read_timeout(30);
      auto result = i % 2 == 0 ? client.Get("/api/v1-beta/catalogs", headers_)
                               : client.Get("/nb/list/kintra");
      // A reply cut after 10 bytes is shorter than its announced length, so the client reports a
      // failure and it is recorded as -1.
      outcome[i] = result ? result->status : -1;
      if (result) bodies[i] = result->body;
    });
  }
  for (auto& t : threads) t.join();
  std::map<std::string, int> counts;
  for (int i = 0; i < kRequests; ++i) {
    std::string what = (i % 2 == 0 ? "catalogs " : "kintra ") + std::to_string(outcome[i]);
    // A trickled reply must still arrive complete. A status of 200 with a different body gets its
    // own key, so it cannot hide among the good ones.
    if (i % 2 == 1 && outcome[i] == 200 && bodies[i] != releases) what += " (damaged)";
    ++counts[what];
  }
  // Of the 100 catalog requests, 50 use up the 503 rule and the other 50 fall to the delay rule
  // and succeed. Of the 100 list requests, 30 are cut and 70 go on to the unlimited trickle. The
  // totals hold in whatever order the threads arrive.
  EXPECT_EQ(
      counts,
      (std::map<std::string, int>{
          {"catalogs 200", 50}, {"catalogs 503", 50}, {"kintra -1", 30}, {"kintra 200", 70}}));
  EXPECT_EQ(server_.Requests().size(), static_cast<std::size_t>(kRequests));
  for (const FaultRule& rule : server_.Faults()) {
    // Limited rules must end at exactly 0 even though many threads took uses at the same time. The
    // trickle has no limit, so its count stays empty.
    EXPECT_EQ(rule.left, rule.times ? std::optional<int64_t>(0) : std::nullopt) << rule.Text();
  }
  // Both catalog rules are used up by now, so this request gets the ordinary reply.
  EXPECT_EQ(client_->Get("/api/v1-beta/catalogs", headers_)->status, 200) << "still serving";
}

}  // namespace
}  // namespace sandbox
