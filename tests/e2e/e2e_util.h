#pragma once
// Runs build/zendel the way the host does: namespace and CLI name in the environment, a
// temporary configuration directory, no colour, and an update-check repository on a closed
// loopback port (so nothing leaves the machine).

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_util.h"

namespace e2e {

/// The executable under test: ZENDEL_E2E_BINARY when it is set (the suite runs once more against
/// the release build that way), else the one built beside these tests.
inline std::string ZendelBinary() {
  const char* chosen = std::getenv("ZENDEL_E2E_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : ZENDEL_BINARY;
}

class E2ETest : public ::testing::Test {
 protected:
  /// Runs the plug-in with `args` under `ns` (the namespace the host matched).
  testutil::ProcessResult Zendel(const std::vector<std::string>& args,
                                 const std::string& ns = "catalog",
                                 std::map<std::string, std::optional<std::string>> env = {}) {
    return ZendelWith(args, ns, std::move(env), {});
  }

  /// As Zendel, with further process options (closed streams, time limit).
  testutil::ProcessResult ZendelWith(const std::vector<std::string>& args, const std::string& ns,
                                     std::map<std::string, std::optional<std::string>> env,
                                     testutil::ProcessOptions options) {
    options.env = {
        {"SKYCTL_CONFIG_HOME", home_.path().string()},
        {"HOME", home_.path().string()},
        {"SKYCTL_PLUGIN_NAMESPACE", ns},
        {"SKYCTL_CLI", "skyctl"},
        {"SKYCTL_COLOR", "false"},
        {"ZENDEL_PLUGIN_REPOSITORY", "http://127.0.0.1:1"},
        {"LANG", "C"},
    };
    for (const char* name : {"SKYCTL_TRACE",
                             "NIMBRA_TRACE",
                             "NIMBRA_PLUGIN_NAMESPACE",
                             "NIMBRA_CLI",
                             "NIMBRA_COLOR",
                             "SKYCTL_HOME",
                             "NIMBRA_HOME",
                             "KT_BETA_VERSION",
                             "KINTRA_ENDPOINT",
                             "GLOBAL_CATALOG_ENDPOINT",
                             "RESOURCE_CATALOG_ENDPOINT",
                             "IAM_ENDPOINT",
                             "LC_ALL",
                             "LC_MESSAGES",
                             "NIMBRA_KT_TIMEOUT",
                             "http_proxy",
                             "https_proxy",
                             "HTTP_PROXY",
                             "HTTPS_PROXY",
                             "ALL_PROXY",
                             "all_proxy"}) {
      options.env[name] = std::nullopt;
    }
    for (auto& [k, v] : env) options.env[k] = v;
    options.stdin_text = stdin_text_;
    options.working_dir = work_dir_.empty() ? home_.path().string() : work_dir_;
    if (!stdout_redirect_.empty()) {
      std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" " + stdout_redirect_,
                                        ZendelBinary()};
      shell.insert(shell.end(), args.begin(), args.end());
      return testutil::RunProcess("/bin/sh", shell, options);
    }
    return testutil::RunProcess(ZendelBinary(), args, options);
  }

  /// The host configuration file of the run.
  std::string ConfigPath() const { return home_.Join("config.json"); }

  testutil::TempDir home_;
  std::string stdin_text_;
  std::string work_dir_;
  /// A shell redirection of the standard output (">/dev/full"); none when empty.
  std::string stdout_redirect_;
};

}  // namespace e2e

#include <nlohmann/json.hpp>

#include "sandbox/certificates.h"
#include "sandbox/host_config.h"
#include "sandbox/seed.h"
#include "sandbox/server.h"

namespace e2e {

/// An end-to-end test against the stand-in services: a signed-in host configuration and the
/// service addresses pointing at the sandbox. The sandbox serves HTTPS, as the services do,
/// under a certificate authority made for the test, which the plug-in trusts through
/// SSL_CERT_FILE (the configuration directory's ca.pem); or plain HTTP, when asked.
class SandboxTest : public E2ETest {
 protected:
  enum class Transport { kHttps, kHttp };

  explicit SandboxTest(Transport transport = Transport::kHttps)
      : tls_(transport == Transport::kHttps
                 ? std::optional<sandbox::TlsIdentity>(sandbox::MakeTlsIdentity("").value())
                 : std::nullopt),
        server_(sandbox::Seed(), tls_ ? &tls_->server : nullptr) {}

  void SetUp() override {
    ASSERT_TRUE(server_.Start().has_value());
    SignIn(3600);
    if (tls_) {
      auto written = sandbox::WriteAuthorityCertificate(home_.path().string(),
                                                        tls_->authority.CertificatePem());
      ASSERT_TRUE(written.has_value()) << written.error().message();
      authority_file_ = *written;
    }
  }

  /// Writes the host configuration with a token valid for `ttl` seconds (negative: expired)
  /// and the host language `locale`.
  void SignIn(int64_t ttl, const std::string& locale = "en_US") {
    auto err = sandbox::WriteHostConfig(home_.path().string(), server_.BaseURL(), server_.Data(),
                                        server_.IssueToken(ttl), locale);
    ASSERT_TRUE(err.ok()) << err.message();
  }

  /// Runs the plug-in against the sandbox.
  testutil::ProcessResult Run(const std::vector<std::string>& args,
                              const std::string& ns = "catalog",
                              std::map<std::string, std::optional<std::string>> env = {}) {
    return RunWith(args, ns, std::move(env), {});
  }

  /// As Run, with further process options (a signal, a time limit).
  testutil::ProcessResult RunWith(const std::vector<std::string>& args, const std::string& ns,
                                  std::map<std::string, std::optional<std::string>> env,
                                  testutil::ProcessOptions options) {
    const std::string base = server_.BaseURL();
    std::map<std::string, std::optional<std::string>> all = {{"KINTRA_ENDPOINT", base},
                                                             {"GLOBAL_CATALOG_ENDPOINT", base},
                                                             {"IAM_ENDPOINT", base},
                                                             {"ZENDEL_PLUGIN_REPOSITORY", base}};
    if (tls_) {
      all["SSL_CERT_FILE"] = authority_file_;
      all["SSL_CERT_DIR"] = std::nullopt;
    }
    for (auto& [k, v] : env) all[k] = v;
    return ZendelWith(args, ns, all, std::move(options));
  }

  /// Requests the sandbox received on catalog-management and global-catalog paths.
  std::vector<sandbox::RecordedRequest> ServiceRequests() const {
    std::vector<sandbox::RecordedRequest> out;
    for (auto& r : server_.Requests()) {
      if (r.path.rfind("/api/", 0) == 0 || r.path.rfind("/ui/", 0) == 0) out.push_back(r);
    }
    return out;
  }

  std::optional<sandbox::TlsIdentity> tls_;  // when serving HTTPS
  sandbox::Server server_;
  std::string authority_file_;  // the authority's PEM file when serving HTTPS
};

/// An end-to-end test of the offering group, with readers of the versions as the catalogs list
/// them.
class OfferingSandboxTest : public SandboxTest {
 protected:
  /// Runs a command of the `catalog offering` namespace.
  testutil::ProcessResult Offering(const std::vector<std::string>& args) {
    return Run(args, "catalog offering");
  }

  /// The version records of the offering `label` in `catalog`, as the catalog lists them.
  std::vector<nlohmann::json> VersionRecords(const std::string& catalog, const std::string& label) {
    auto r = Run({"offerings", "--catalog", catalog, "--output", "json"});
    std::vector<nlohmann::json> out;
    if (r.status != 0) return out;
    const nlohmann::json page = nlohmann::json::parse(r.out);
    for (const auto& offering : page["resources"]) {
      if (offering["label"] != label) continue;
      for (const auto& kind : offering["kinds"]) {
        for (const auto& v : kind["versions"]) out.push_back(v);
      }
    }
    return out;
  }

  /// The locator of version `number`; "" when there is none.
  std::string Locator(const std::string& catalog, const std::string& label,
                      const std::string& number) {
    for (const auto& v : VersionRecords(catalog, label)) {
      if (v["version"] == number) return v["version_locator"];
    }
    return "";
  }

  /// The current state of version `number`; "" when there is none.
  std::string State(const std::string& catalog, const std::string& label,
                    const std::string& number) {
    for (const auto& v : VersionRecords(catalog, label)) {
      if (v["version"] == number) return v["state"]["current"];
    }
    return "";
  }

  /// The versions with their states, as "1.0.0=draft".
  std::vector<std::string> Versions(const std::string& catalog, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& v : VersionRecords(catalog, label)) {
      out.push_back(v["version"].get<std::string>() + "=" +
                    v["state"]["current"].get<std::string>());
    }
    return out;
  }
};

}  // namespace e2e
