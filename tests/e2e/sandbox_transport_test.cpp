// The journeys reach the sandbox over HTTPS under the sandbox's own certificate authority, as
// they reach the services through a company's TLS-inspecting proxy: trusted through
// SSL_CERT_FILE, refused without it. Plain HTTP still serves.

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

class SandboxHttpsTest : public SandboxTest {};

TEST_F(SandboxHttpsTest, TheSandboxAuthorityIsTrustedOnlyThroughSslCertFile) {
  ASSERT_EQ(server_.BaseURL().rfind("https://127.0.0.1:", 0), 0u) << server_.BaseURL();
  auto trusted = Run({"list"});
  EXPECT_EQ(trusted.status, 0) << trusted.err;
  EXPECT_NE(trusted.out.find("Dev Catalog"), std::string::npos) << trusted.out;
  ASSERT_FALSE(ServiceRequests().empty());

  server_.ClearRequests();
  auto untrusted = Run({"list"}, "catalog", {{"SSL_CERT_FILE", std::nullopt}});
  EXPECT_EQ(untrusted.status, 1);
  EXPECT_EQ(untrusted.err,
            "FAILED\nerror response from server: Get \"" + server_.BaseURL() +
                "/api/v1-beta/catalogs\": SSL peer certificate or SSH remote key was not OK: SSL "
                "certificate problem: unable to get local issuer certificate; to trust a private "
                "certificate authority, set SSL_CERT_FILE to its certificate (PEM) or "
                "SSL_CERT_DIR to a directory holding it under its hash name\n\n");
  EXPECT_TRUE(ServiceRequests().empty());
}

class PlainHttpSandboxTest : public SandboxTest {
 protected:
  PlainHttpSandboxTest() : SandboxTest(Transport::kHttp) {}
};

TEST_F(PlainHttpSandboxTest, CommandsRunOverPlainHttp) {
  ASSERT_EQ(server_.BaseURL().rfind("http://127.0.0.1:", 0), 0u) << server_.BaseURL();
  auto created = Run({"create", "--name", "Plain Catalog"});
  EXPECT_EQ(created.status, 0) << created.err;
  auto got = Run({"get", "--catalog", "Plain Catalog", "--output", "json"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_NE(got.out.find("\"label\": \"Plain Catalog\""), std::string::npos) << got.out;
}

}  // namespace
}  // namespace e2e
