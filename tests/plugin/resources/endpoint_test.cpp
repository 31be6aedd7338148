/*
 * Checks how an endpoint is put together from the plug-in context and the environment, and how the
 * HTTP client behind it behaves. Construction and use are tested apart: making an endpoint stores
 * its options without running them, and they run when an operation such as ListCatalogs fetches
 * the client. The later tests drive real requests against loopback servers to cover stalls and
 * certificate checks, while the time-out and base address tables need no server. Environment
 * variables and files are put in place before the endpoint is made or used.
 */
#include "plugin/resources/endpoint.h"

#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "support/loopback_tls.h"

namespace plugin::resources {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Answers IsGlobal with a fixed value and remembers the address it was asked about.
class FixedValidator : public commands::kintra::EndpointValidator {
 public:
  explicit FixedValidator(bool global) : global_(global) {}
  bool IsGlobal(const std::string& address) const override {
    // The interface declares IsGlobal const, so the recorded address has to be mutable to be
    // written here.
    asked = address;
    return global_;
  }
  base::Error Validate(const std::string&, const std::string&) const override { return {}; }
  mutable std::string asked;

 private:
  bool global_;
};

class ResourcesEndpointTest : public testing::EndpointTest {};

TEST_F(ResourcesEndpointTest, MadeFromThePluginContextWithoutContactingAnyService) {
  // Nothing listens at this address, so the test cannot lean on a reply from the service.
  SetEnv("KINTRA_ENDPOINT", "http://127.0.0.1:1");
  // This address is the one handed to the validator, while the endpoint's base address still comes
  // from KINTRA_ENDPOINT. The two differ so that the expectations below can tell them apart.
  testutil::WriteFile(dir_.Join("plugins/zendel/config.json"),
                      R"({"api-kt-endpoint":"https://cm.example"})");
  MakeContext();
  int applied = 0;
  // Counts its own runs, which separates an option that is merely stored in Opts from one that is
  // applied.
  EndpointOpt count = [&](Endpoint&) { ++applied; };
  for (bool global : {false, true}) {
    FixedValidator validator(global);
    KintraEndpoint e = GetKintraEndpointWithValidator(*context_, env_, &validator, {count});
    EXPECT_EQ(validator.asked, "https://cm.example");
    EXPECT_EQ(e.AccessToken, "Bearer " + token_);
    EXPECT_EQ(e.BaseURLPath, "http://127.0.0.1:1");
    EXPECT_EQ(e.APIVersion, "v1-beta");
    EXPECT_EQ(e.AccountID, "account-1");
    EXPECT_EQ(e.RefreshToken, "refresh-1");
    EXPECT_EQ(e.ResourceGroup, "group-1");
    EXPECT_EQ(e.PluginContext, context_.get());
    ASSERT_NE(e.Context, nullptr);
    EXPECT_EQ(e.Opts.size(), global ? 0u : 1u);  // the global endpoint takes no options
  }
  // The default validator knows no "https://cm.example".
  EXPECT_EQ(GetKintraEndpointWithValidator(*context_, env_, nullptr, {count}).Opts.size(), 1u);
  // Three endpoints have been made by now, two of them holding the option, and it has not run
  // once.
  EXPECT_EQ(applied, 0);
}

TEST_F(ResourcesEndpointTest, OptionsAreAppliedEveryTimeTheClientIsFetched) {
  testing::StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  MakeContext();
  int applied = 0;
  KintraEndpoint e =
      GetKintraEndpointWithValidator(*context_, env_, nullptr, {[&](Endpoint&) { ++applied; }});
  // Two operations on one endpoint give a count of 2, so the option is run again for the second
  // call and not remembered from the first.
  ASSERT_TRUE(e.ListCatalogs().has_value());
  ASSERT_TRUE(e.ListCatalogs().has_value());
  EXPECT_EQ(applied, 2);
}

// ClientOptions takes a number of seconds and spreads it over several limits. 45 is used for all
// of them. 0 stays 0 for the four limits in "each", but keep-alive becomes 15 s and the stall
// limit 30 s. A negative value falls back to 30 s throughout, and 2^62 is capped at 2,000,000 s,
// which keeps later conversions to finer units within 64 bits.
TEST_F(ResourcesEndpointTest, ClientTimeOuts) {
  struct Case {
    int64_t t;
    seconds each, keep_alive, stall;
  } cases[] = {
      {45, seconds(45), seconds(45), seconds(45)},
      {0, seconds(0), seconds(15), seconds(30)},  // no limits as Go has it, but no endless stall
      {-5, seconds(30), seconds(30), seconds(30)},
      {int64_t{1} << 62, seconds(2'000'000), seconds(2'000'000), seconds(2'000'000)},
  };
  for (const Case& c : cases) {
    auto o = ClientOptions(c.t);
    EXPECT_EQ(o.connect_timeout, c.each) << c.t;
    EXPECT_EQ(o.response_header_timeout, c.each) << c.t;
    EXPECT_EQ(o.expect_continue_timeout, c.each) << c.t;
    EXPECT_EQ(o.idle_connection_timeout, c.each) << c.t;
    EXPECT_EQ(o.keep_alive, c.keep_alive) << c.t;
    EXPECT_EQ(o.stall_timeout, c.stall) << c.t;
    // The overall limit is zero in every row, whatever the setting, so the setting reaches the
    // stall limit but not this one.
    EXPECT_EQ(o.time_limit, milliseconds(0)) << c.t;
    EXPECT_EQ(o.max_idle_connections, 100) << c.t;
    EXPECT_TRUE(o.ca_bundle.empty());
  }
}

TEST_F(ResourcesEndpointTest, ServerThatStopsMidBodyCannotHangTheCommand) {
  // Replaces the fixture's value of 10; with that value the stall limit would outlast the 8 second
  // bound checked below.
  SetEnv("NIMBRA_KT_TIMEOUT", "1");
  testutil::ScriptedServer stalling([](testutil::ScriptedConnection& c) {
    // The header promises 1000 bytes but 14 body bytes follow. The client therefore has a good
    // status and a started body, and the header time-out cannot be what ends the wait.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"resources\":[");
    c.Hold(milliseconds(10'000));
  });
  SetEnv("KINTRA_ENDPOINT", stalling.url());
  KintraEndpoint e = MakeEndpoint();
  auto start = std::chrono::steady_clock::now();
  auto catalogs = e.ListCatalogs();
  ASSERT_FALSE(catalogs.has_value());
  EXPECT_NE(catalogs.error().message().find("stalled"), std::string::npos)
      << catalogs.error().message();
  // The bound lies below the 10 seconds for which the server holds the connection, so passing
  // means the client gave up by itself and did not just see the server close.
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(8));
}

TEST_F(ResourcesEndpointTest, HttpsWithVerifiedCertificates) {
  testutil::LoopbackCertificate certificate;
  testutil::LoopbackServer server(
      [](const testutil::ReceivedRequest&) {
        return testutil::Reply{200, R"({"resources":[]})"};
      },
      &certificate);
  // The server's own certificate serves as the CA bundle, which is enough because it is
  // self-signed.
  testutil::WriteFile(dir_.Join("ca.pem"), certificate.CertificatePem());
  SetEnv("KINTRA_ENDPOINT", server.url());
  MakeContext();

  // Both endpoints share one context and one server address; the CA bundle option is the
  // difference that decides the outcome.
  KintraEndpoint trusting =
      GetKintraEndpointWithValidator(*context_, env_, nullptr, {WithCABundle(dir_.Join("ca.pem"))});
  auto ok = trusting.ListCatalogs();
  EXPECT_TRUE(ok.has_value()) << ok.error().message();

  // Without the certificate the self-signed server is refused.
  KintraEndpoint plain = MakeEndpoint();
  auto refused = plain.ListCatalogs();
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message().rfind("error response from server: Get \"https://", 0), 0u)
      << refused.error().message();
  // The one request is the trusting client's. The refused connection fails in the TLS handshake,
  // before any HTTP request is sent.
  EXPECT_EQ(server.requests().size(), 1u);
}

// With an API version set, a base that parses is shown with its scheme in lower case, while the
// host keeps its letter case and port and path are kept. With an empty version the base is
// returned untouched, as the third row shows with its capital HTTPS.
TEST_F(ResourcesEndpointTest, BaseAddressForTraces) {
  Endpoint e;
  struct Case {
    const char* api_version;
    const char* base;
    const char* shown;
  } cases[] = {
      {"v1-beta", "HTTPS://Host.Example:8443/a", "https://Host.Example:8443/a"},
      {"v1-beta", "http://[::1", "http://[::1"},  // does not parse: as it stands
      {"", "HTTPS://Host.Example", "HTTPS://Host.Example"},
  };
  for (const Case& c : cases) {
    e.APIVersion = c.api_version;
    e.BaseURLPath = c.base;
    EXPECT_EQ(e.getBaseURL(), c.shown) << c.base;
  }
}

}  // namespace
}  // namespace plugin::resources
