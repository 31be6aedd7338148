/*
 * Checks the certificates the sandbox serves TLS with: a server certificate signed by an authority
 * that is either made for one run or kept in files beside the data file. Verify plays the client
 * and asks OpenSSL whether it would accept a server certificate under one authority. The later
 * tests start from a kept authority, call MakeTlsIdentity again and compare the files with what it
 * returns, to tell reuse from replacement.
 */
#include "sandbox/certificates.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "support/test_util.h"

namespace sandbox {
namespace {

// The verification error of `leaf` against `authority` as the only trusted one, for use as a
// server at 127.0.0.1 (X509_V_OK when a client would accept it).
int Verify(const Certificate& leaf, const Certificate& authority) {
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, authority.certificate());
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  // No intermediate certificates are passed, so the leaf must be signed by the authority itself.
  X509_STORE_CTX_init(ctx, store, leaf.certificate(), nullptr);
  // The address and the purpose are set after the init call, which resets the context's
  // parameters. Without them OpenSSL would check the chain but not whether the certificate fits a
  // server at this address.
  X509_VERIFY_PARAM_set1_ip_asc(X509_STORE_CTX_get0_param(ctx), "127.0.0.1");
  X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
  int result = X509_verify_cert(ctx) == 1 ? X509_V_OK : X509_STORE_CTX_get_error(ctx);
  // The context refers to the store, so it goes first. The authority's certificate survives both,
  // because the store holds its own reference.
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  return result;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Keeps the setuid, setgid and sticky bits as well, so a stray one would fail the comparison.
  return st.st_mode & 07777;
}

TEST(SandboxCertificatesTest, TheServerCertificateIsOneFor127001AndLocalhostUnderTheAuthority) {
  auto first = MakeTlsIdentity("");
  auto second = MakeTlsIdentity("");
  ASSERT_TRUE(first.has_value()) << first.error().message();
  ASSERT_TRUE(second.has_value()) << second.error().message();
  EXPECT_EQ(Verify(first->server, first->authority), X509_V_OK);
  // Verify asks about the address alone, so the host name is matched separately; 1 means a match.
  EXPECT_EQ(X509_check_host(first->server.certificate(), "localhost", 0, 0, nullptr), 1);
  // Without a data file every run has an authority of its own.
  EXPECT_NE(first->authority.CertificatePem(), second->authority.CertificatePem());
  EXPECT_NE(Verify(first->server, second->authority), X509_V_OK);
}

TEST(SandboxCertificatesTest, TheAuthorityOfADataFileIsKeptBesideItAndReused) {
  testutil::TempDir dir;
  // The directory "state" does not exist yet, so keeping the authority includes creating it.
  const std::string data = dir.Join("state/data.json");
  auto first = MakeTlsIdentity(data);
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ(testutil::ReadFile(AuthorityCertificatePath(data)), first->authority.CertificatePem());
  EXPECT_EQ(testutil::ReadFile(AuthorityKeyPath(data)), first->authority.KeyPem());
  EXPECT_EQ(AuthorityKeyPath(data), data + ".ca-key.pem");
  EXPECT_EQ(Mode(AuthorityKeyPath(data)), 0600u);

  // The next start shows a new server certificate under the same authority, so that a client
  // that trusts the authority's file keeps trusting the sandbox.
  auto second = MakeTlsIdentity(data);
  ASSERT_TRUE(second.has_value()) << second.error().message();
  EXPECT_EQ(second->authority.CertificatePem(), first->authority.CertificatePem());
  EXPECT_NE(second->server.CertificatePem(), first->server.CertificatePem());
  EXPECT_EQ(Verify(second->server, first->authority), X509_V_OK);

  // A place where nothing can be written is an error, not an authority that is not kept.
  testutil::WriteFile(dir.Join("file"), "");
  // "file" is a regular file, so no path below it can be created, whoever runs the test.
  auto unkept = MakeTlsIdentity(dir.Join("file/data.json"));
  ASSERT_FALSE(unkept.has_value());
  EXPECT_NE(unkept.error().message().find("cannot keep the certificate authority: "),
            std::string::npos)
      << unkept.error().message();
}

TEST(SandboxCertificatesTest, AnAuthorityThatCannotServeIsReplaced) {
  // Writes a certificate with its matching key, and the key with mode 0600, so that the validity
  // period is the one thing wrong with the planted pair.
  const auto plant = [](const std::string& data, const CertificateOptions& options) {
    auto planted = Certificate::Make(options);
    ASSERT_TRUE(planted.has_value());
    testutil::WriteFile(AuthorityCertificatePath(data), planted->CertificatePem());
    testutil::WriteFile(AuthorityKeyPath(data), planted->KeyPem());
    chmod(AuthorityKeyPath(data).c_str(), 0600);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string& data)> spoil;  // after a good authority was kept
  } cases[] = {
      {"the key file readable by others",
       [](const std::string& data) { chmod(AuthorityKeyPath(data).c_str(), 0644); }},
      {"no key file", [](const std::string& data) { std::remove(AuthorityKeyPath(data).c_str()); }},
      {"no certificate in the file",
       [](const std::string& data) { testutil::WriteFile(AuthorityCertificatePath(data), "x"); }},
      {"another authority's key",
       [](const std::string& data) {
         // The key is well formed but does not belong to the certificate beside it.
         testutil::WriteFile(AuthorityKeyPath(data), Certificate::Make()->KeyPem());
       }},
      {"expired",
       [&](const std::string& data) {
         // Both times are seconds counted from now: valid from two days ago until one day ago.
         plant(data, {.valid_from = -2 * 86400, .valid_until = -86400, .alt_name = ""});
       }},
      {"expiring before a server certificate would",
       [&](const std::string& data) { plant(data, {.valid_until = 86400, .alt_name = ""}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    const std::string data = dir.Join("data.json");
    ASSERT_TRUE(LoadOrMakeAuthority(data).has_value());
    c.spoil(data);
    // Read after the spoiling, since some cases change the certificate. Where just the key was
    // touched this is still the good certificate, and the comparison below then shows that the
    // pair is replaced together.
    const std::string spoiled = testutil::ReadFile(AuthorityCertificatePath(data));

    auto made = MakeTlsIdentity(data);
    ASSERT_TRUE(made.has_value()) << made.error().message();
    EXPECT_NE(made->authority.CertificatePem(), spoiled);
    EXPECT_EQ(testutil::ReadFile(AuthorityCertificatePath(data)), made->authority.CertificatePem());
    EXPECT_EQ(testutil::ReadFile(AuthorityKeyPath(data)), made->authority.KeyPem());
    // The new key file is private again, also in the case that had opened it to 0644.
    EXPECT_EQ(Mode(AuthorityKeyPath(data)), 0600u);
    EXPECT_EQ(Verify(made->server, made->authority), X509_V_OK);
  }
}

}  // namespace
}  // namespace sandbox
