#include "sandbox/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "plugin/resources/jwt.h"
#include "sandbox/certificates.h"
#include "sandbox/seed.h"
#include "support/test_util.h"

namespace sandbox {
namespace {

// The seed's version with this number, in the offering with this label.
VersionRef SeedVersion(DataSet& data, const std::string& offering_label,
                       const std::string& number) {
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
    token_ = server_.IssueToken(3600);
    headers_ = {{"Authorization", "Bearer " + token_}};
  }

  // The locator of a seeded version.
  std::string Locator(const std::string& offering_label, const std::string& number) {
    DataSet data = server_.Data();
    VersionRef ref = SeedVersion(data, offering_label, number);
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
  EXPECT_EQ(offering["catalog_id"], locator.substr(0, locator.find('.')));
  nlohmann::json first = offering["kinds"][0]["versions"][0];
  EXPECT_EQ(first["version"], "7.1.0");
  EXPECT_EQ(first["version_locator"], locator);

  EXPECT_EQ(client_->Get("/api/v1-beta/versions/" + locator + "x", headers_)->status, 404);
  EXPECT_EQ(client_->Get("/api/v1-beta/versions/no-dot", headers_)->status, 404);
}

TEST_F(SandboxServerTest, PublishingAndDeprecationChangeTheState) {
  struct Case {
    std::string action;
    std::string state;
  };
  std::string locator = Locator("Redis HA", "7.1.0");
  for (const Case& c :
       {Case{"account-publish", "account-published"}, Case{"orvane-publish", "orvane-published"},
        Case{"public-publish", "public-published"}, Case{"deprecate", "deprecated"}}) {
    auto reply = client_->Post("/api/v1-beta/versions/" + locator + "/" + c.action, headers_, "",
                               "application/json");
    ASSERT_EQ(reply->status, 202) << c.action << ": " << reply->body;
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
  EXPECT_EQ(FindVersion(data, locator).version->State.Current, "draft");
}

TEST_F(SandboxServerTest, WorkingCopyCreatesADraftThatCommitMergesBack) {
  std::string locator = Locator("NGINX Ingress Controller", "4.2.1");
  auto copy = client_->Post("/api/v1-beta/versions/" + locator + "/workingcopy", headers_, "",
                            "application/json");
  ASSERT_EQ(copy->status, 200) << copy->body;
  EXPECT_EQ(Body(copy)["version"], "4.2.1-draft");
  EXPECT_EQ(Body(copy)["state"]["current"], "draft");
  std::string draft_locator = Locator("NGINX Ingress Controller", "4.2.1-draft");
  EXPECT_EQ(Body(copy)["version_locator"], draft_locator);

  // Reload the draft's package, then merge it: the original takes the new package.
  DataSet data = server_.Data();
  VersionRef draft = FindVersion(data, draft_locator);
  std::string path = "/api/v1-beta/catalogs/" + draft.catalog->ID + "/offerings/" +
                     draft.offering->ID +
                     "/reload?zipurl=https://charts.orvane.example/nginx-ingress-4.2.2.tgz"
                     "&targetVersion=4.2.1-draft&includeConfig=false";
  auto reloaded = client_->Put(path, headers_, "", "application/json");
  ASSERT_EQ(reloaded->status, 200) << reloaded->body;

  auto merged = client_->Post("/api/v1-beta/versions/" + draft_locator + "/commit", headers_, "",
                              "application/json");
  ASSERT_EQ(merged->status, 200) << merged->body;
  data = server_.Data();
  EXPECT_FALSE(FindVersion(data, draft_locator)) << "the draft is merged away";
  models::Version original = *FindVersion(data, locator).version;
  EXPECT_EQ(original.TgzURL, "https://charts.orvane.example/nginx-ingress-4.2.2.tgz");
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
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_.port()));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string request = "POST /api/v1-beta/versions/" + locator +
                        "/account-publish HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                        token_ + "\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  std::string response;
  char buffer[1024];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) response.append(buffer, n);
  close(fd);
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
  auto claims =
      plugin::resources::parseJWTToken("Bearer " + token["access_token"].get<std::string>());
  ASSERT_TRUE(claims.has_value());
  EXPECT_EQ(claims->exp, token["expiration"].get<int64_t>());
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
  for (const Case& c : {Case{"sx:wrong", server_.RefreshToken(), 401, "NBNIM0109E"},
                        Case{"sx:sx", "not-the-token", 400, "NBNIM0407E"}}) {
    auto reply = client_->Post("/identity/token",
                               {{"Authorization", "Basic " + base::Base64Encode(c.client)}},
                               "grant_type=refresh_token&refresh_token=" + c.refresh_token,
                               "application/x-www-form-urlencoded");
    EXPECT_EQ(reply->status, c.status) << c.client;
    EXPECT_EQ(Body(reply)["errorCode"], c.code) << c.client;
  }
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
  for (const std::string& authorization :
       {"Bearer " + server_.IssueToken(-5), std::string(""), "Bearer " + foreign}) {
    httplib::Headers headers;
    if (!authorization.empty()) headers = {{"Authorization", authorization}};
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
    nlohmann::json page = Body(reply);
    for (const auto& entry : page["resources"]) found.push_back(entry["name"]);
    return found;
  };
  using Names = std::vector<std::string>;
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
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/api/v1-beta/catalogs");
  EXPECT_EQ(log[0].query, "limit=5");
  EXPECT_EQ(log[0].Header("authorization"), "Bearer " + token_);
  EXPECT_EQ(log[1].body, R"({"label":"x"})");
  server_.ClearRequests();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST(SandboxServerTlsTest, ServesHttpsUnderTheGivenCertificate) {
  auto tls = MakeTlsIdentity("");
  ASSERT_TRUE(tls.has_value()) << tls.error().message();
  Server server(Seed(), &tls->server);
  auto port = server.Start();
  ASSERT_TRUE(port.has_value()) << port.error().message();
  EXPECT_EQ(server.BaseURL(), "https://127.0.0.1:" + std::to_string(*port));

  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("ca.pem"), tls->authority.CertificatePem());
  httplib::Client trusting(server.BaseURL());
  trusting.set_ca_cert_path(dir.Join("ca.pem"));
  trusting.enable_server_certificate_verification(true);
  auto listed = trusting.Get("/nb/list/kintra");
  ASSERT_TRUE(listed) << httplib::to_string(listed.error());
  EXPECT_EQ(listed->status, 200);

  // Plain HTTP on that port is not served.
  httplib::Client plain("http://127.0.0.1:" + std::to_string(*port));
  plain.set_read_timeout(5);
  EXPECT_FALSE(plain.Get("/nb/list/kintra"));
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace sandbox
