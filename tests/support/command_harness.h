#pragma once
// In-process runs of command lines: a signed-in host configuration in a temporary directory, an
// environment map pointing the services at a stub, the terminal UI on string streams (a pipe
// without colour, or a terminal, as a test chooses), and an HTTP stub that answers only the
// requests a test expects and fails the test on any other.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/error.h"
#include "cli/app.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/factory.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/http.h"
#include "sdk/terminal/ui.h"
#include "support/loopback_server.h"
#include "support/test_util.h"

namespace testutil {

/// An unsigned JSON Web Token ({"alg":"none"}) carrying `claims`.
std::string MakeJWT(const nlohmann::json& claims);

/// Seconds since 1970 now.
int64_t NowSeconds();

/// An HttpClient stand-in: each expected request is answered once with its reply, in any
/// order; a request nobody expected fails the test (and gets a 501 reply), and so does an
/// expected request that never came, when Verify runs.
class StubHttp : public sdk::rest::HttpClient {
 public:
  /// Expects one request "METHOD /path?query" (the address without scheme and host).
  void Expect(std::string method, std::string target, Reply reply);
  base::Result<sdk::rest::HttpResponse> Send(const sdk::rest::HttpRequest& request) override;
  /// Every request received, in order.
  const std::vector<sdk::rest::HttpRequest>& requests() const { return received_; }
  /// Fails the test for every expected request that did not come.
  void Verify() const;

 private:
  struct Expected {
    std::string method;
    std::string target;
    Reply reply;
    bool used = false;
  };
  std::vector<Expected> expected_;
  std::vector<sdk::rest::HttpRequest> received_;
};

/// Sets the behaviour level KT_BETA_VERSION asks for, for a scope; level "0.1" afterwards.
class ScopedBetaBehavior {
 public:
  explicit ScopedBetaBehavior(plugin::commands::behavior::CommandBehavior level);
  ~ScopedBetaBehavior();
  ScopedBetaBehavior(const ScopedBetaBehavior&) = delete;
  ScopedBetaBehavior& operator=(const ScopedBetaBehavior&) = delete;
};

/// A command test: the factory of a signed-in user whose services are the stub.
class CommandTest : public ::testing::Test {
 protected:
  /// The catalog-management and global catalog address the environment names.
  static constexpr char kServiceURL[] = "https://cm.stub.example";

  CommandTest();
  ~CommandTest() override;
  void TearDown() override { http_->Verify(); }

  /// The host configuration's members; change them before the first Run or Factory call.
  nlohmann::json& HostConfig() { return host_config_; }
  /// The environment the command reads.
  base::MapEnvironment& Env() { return env_; }
  /// The HTTP stub every endpoint sends through.
  StubHttp& Http() { return *http_; }

  /// The factory over the host configuration (written on first use).
  const plugin::commands::Factory& Factory();
  /// Runs the words after "catalog" through the whole command tree, as the plug-in's run does
  /// after its start-up (colour decided, texts built), and returns the command's error.
  base::Error Run(const std::vector<std::string>& words);
  /// What the last run wrote to standard output and standard error.
  std::string Out() const { return out_.str(); }
  std::string Err() const { return err_.str(); }

  /// Every wait the command asked its clock for, in order. The clock does not sleep: each wait
  /// moves the time it reads forward instead.
  const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }

  /// Standard output and error as an interactive terminal (true) or a pipe (false, every test's
  /// default) from the next run on, as the GitHub CLI's iostreams.Test() sets it. Colour follows as
  /// start-up decides it: on for a terminal, unless SKYCTL_COLOR (or NIMBRA_COLOR) or NO_COLOR
  /// in Env() say otherwise. The UI's input is never a console: no command asks anything. The
  /// process-wide colour switch and the texts built with it are restored when the test ends.
  void SetTerminal(bool terminal) { terminal_ = terminal; }
  /// Colour on or off from the next run on, whatever the terminal (iostreams' SetColorEnabled);
  /// std::nullopt leaves it to the terminal again.
  void SetColor(std::optional<bool> on) { color_ = on; }
  /// Runs `words` on a pipe, then on a terminal, `expect` telling the stub before each run what
  /// to expect: each run must succeed and write `pipe`, then `terminal`, on standard output and
  /// nothing on standard error. The runs after it are on a pipe again.
  void ExpectPipeAndTerminal(const std::vector<std::string>& words,
                             const std::function<void()>& expect, const std::string& pipe,
                             const std::string& terminal);

 private:
  TempDir home_;
  nlohmann::json host_config_;
  base::MapEnvironment env_;
  std::shared_ptr<StubHttp> http_ = std::make_shared<StubHttp>();
  std::istringstream in_;
  std::ostringstream out_, err_;
  std::unique_ptr<sdk::terminal::UI> ui_;
  std::unique_ptr<sdk::plugin::PluginContext> context_;
  std::optional<plugin::commands::Factory> factory_;
  // The application of the last run; a usage error shows its help through it.
  std::unique_ptr<cli::App> app_;
  // The waits of the factory's clock, and their sum, which its time runs ahead by.
  std::vector<std::chrono::milliseconds> sleeps_;
  std::chrono::milliseconds slept_{0};
  // What the command's standard output is, and the colour switch before the test.
  bool terminal_ = false;
  std::optional<bool> color_;
  const bool color_before_;
  // The colour switch the texts were last built with; nullopt before the first build.
  std::optional<bool> texts_colored_;

  // Sets the colour switch and, when it changed, rebuilds the texts that carry colour.
  void StartUp(bool colored);
};

}  // namespace testutil
