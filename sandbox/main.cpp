// zendel-sandbox: runs the stand-in services on 127.0.0.1 until SIGTERM or SIGINT.
//
//   zendel-sandbox [--port N] [--data FILE] [--bench-offerings N] [--bench-services N]
//                  [--bench-catalogs N]
//                  [--write-config DIR [--locale L]] [--repo-version V] [--tls]
//                  [--fault RULE]... [--latency MS]
//
// --locale sets the language of the written host configuration ("fr_FR"; "" leaves the choice
// to the environment). --tls serves HTTPS under a certificate authority of the sandbox's own:
// kept beside the data file (FILE.ca.pem, FILE.ca-key.pem) or, without one, made for the run;
// --write-config writes it as DIR/ca.pem too. --fault adds a fault rule (sandbox/faults.h),
// --latency a delay before every service reply.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "sandbox/certificates.h"
#include "sandbox/faults.h"
#include "sandbox/host_config.h"
#include "sandbox/iam.h"
#include "sandbox/seed.h"
#include "sandbox/server.h"

namespace {

struct Options {
  int port = 0;
  std::string data_file;
  std::optional<int> bench_offerings;
  std::optional<int> bench_services;
  std::optional<int> bench_catalogs;
  std::string config_dir;
  std::string locale = "en_US";
  std::string repo_version;
  bool tls = false;
  std::vector<std::string> faults;  // rule texts, parsed once the options are read
  int latency_ms = 0;
};

const char kUsage[] =
    "usage: zendel-sandbox [--port N] [--data FILE] [--bench-offerings N] [--bench-services N]\n"
    "                      [--bench-catalogs N] [--write-config DIR [--locale L]]\n"
    "                      [--repo-version V] [--tls] [--fault RULE]... [--latency MS]\n";

std::optional<int> ParseCount(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--tls") {  // the one option without a value
      options.tls = true;
      continue;
    }
    if (name == "-h" || name == "--help" || i + 1 >= argc) return std::nullopt;
    std::string value = argv[++i];
    if (name == "--port") {
      auto port = ParseCount(value);
      if (!port || *port > 65535) return std::nullopt;
      options.port = *port;
    } else if (name == "--data") {
      options.data_file = value;
    } else if (name == "--bench-offerings") {
      options.bench_offerings = ParseCount(value);
      if (!options.bench_offerings) return std::nullopt;
    } else if (name == "--bench-services") {
      options.bench_services = ParseCount(value);
      if (!options.bench_services) return std::nullopt;
    } else if (name == "--bench-catalogs") {
      options.bench_catalogs = ParseCount(value);
      if (!options.bench_catalogs) return std::nullopt;
    } else if (name == "--write-config") {
      options.config_dir = value;
    } else if (name == "--locale") {
      options.locale = value;
    } else if (name == "--repo-version") {
      options.repo_version = value;
    } else if (name == "--fault") {
      options.faults.push_back(value);
    } else if (name == "--latency") {
      auto latency = ParseCount(value);
      if (!latency) return std::nullopt;
      options.latency_ms = *latency;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  std::vector<sandbox::FaultRule> faults;
  for (const std::string& text : options->faults) {
    auto rule = sandbox::ParseFaultRule(text);
    if (!rule) {
      std::cerr << "zendel-sandbox: --fault: " << rule.error().message() << "\n" << kUsage;
      return 2;
    }
    faults.push_back(std::move(*rule));
  }

  sandbox::DataSet data;
  if (options->bench_offerings || options->bench_services || options->bench_catalogs) {
    data = sandbox::BenchDataSet(options->bench_offerings.value_or(0),
                                 options->bench_services.value_or(0),
                                 options->bench_catalogs.value_or(0));
  } else if (!options->data_file.empty() && std::filesystem::exists(options->data_file)) {
    auto loaded = sandbox::LoadDataSet(options->data_file);
    if (!loaded) {
      std::cerr << "zendel-sandbox: " << loaded.error().message() << "\n";
      return 1;
    }
    data = std::move(*loaded);
  } else {
    data = sandbox::Seed();
  }
  if (!options->repo_version.empty()) {
    sandbox::SetLatestRelease(data, options->repo_version, std::time(nullptr));
  }

  // Signals are taken synchronously by this thread; the listener threads inherit the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::optional<sandbox::TlsIdentity> tls;
  if (options->tls) {
    auto made = sandbox::MakeTlsIdentity(options->data_file);
    if (!made) {
      std::cerr << "zendel-sandbox: " << made.error().message() << "\n";
      return 1;
    }
    tls = std::move(*made);
  }
  // A client that hangs up in the middle of a TLS reply must not end the sandbox.
  signal(SIGPIPE, SIG_IGN);

  sandbox::Server server(std::move(data), tls ? &tls->server : nullptr);
  auto save = [&](const sandbox::DataSet& current) {
    if (options->data_file.empty()) return;
    if (auto e = sandbox::SaveDataSet(current, options->data_file); !e.ok()) {
      std::cerr << "zendel-sandbox: " << e.message() << "\n";
    }
  };
  server.OnChange(save);
  for (sandbox::FaultRule& rule : faults) server.AddFault(std::move(rule));
  server.SetLatency(std::chrono::milliseconds(options->latency_ms));
  auto port = server.Start(options->port);
  if (!port) {
    std::cerr << "zendel-sandbox: " << port.error().message() << "\n";
    return 1;
  }
  // Where a client finds the certificate authority to trust.
  std::string authority_file;
  if (tls && !options->data_file.empty()) {
    authority_file = sandbox::AuthorityCertificatePath(options->data_file);
  }
  if (!options->config_dir.empty()) {
    auto e = sandbox::WriteHostConfig(options->config_dir, server.BaseURL(), server.Data(),
                                      server.IssueToken(sandbox::kIssuedTokenTTL), options->locale);
    if (!e.ok()) {
      std::cerr << "zendel-sandbox: " << e.message() << "\n";
      return 1;
    }
    if (tls) {
      auto written =
          sandbox::WriteAuthorityCertificate(options->config_dir, tls->authority.CertificatePem());
      if (!written) {
        std::cerr << "zendel-sandbox: " << written.error().message() << "\n";
        return 1;
      }
      authority_file = *written;
    }
  }
  std::cout << "listening on " << server.BaseURL();
  if (tls) {
    std::cout << (authority_file.empty() ? " (certificate authority kept in memory only)"
                                         : " (certificate authority: " + authority_file + ")");
  }
  std::cout << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  server.Stop();
  save(server.Data());
  return 0;
}
