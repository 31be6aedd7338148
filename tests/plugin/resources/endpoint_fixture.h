#pragma once
// Shared set-up of the service client tests: a host configuration in a temporary directory with
// an unsigned IAM token, a plug-in context in a command context, stand-in services on loopback,
// and helpers for unsigned tokens and captured traces.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/commands/behavior/behavior.h"
#include "plugin/resources/endpoint.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/trace/logger.h"
#include "support/command_harness.h"
#include "support/loopback_server.h"
#include "support/test_util.h"

namespace plugin::resources::testing {

using testutil::MakeJWT;
using testutil::NowSeconds;

/// A token valid for the next hour.
inline std::string FreshJWT() { return MakeJWT({{"exp", NowSeconds() + 3600}}); }

/// Captures the process-wide trace printer for the scope of a test.
class TraceCapture {
 public:
  TraceCapture() {
    logger_ = std::make_shared<sdk::trace::LineLogger>(out_);
    sdk::trace::SetLogger(logger_);
  }
  ~TraceCapture() { sdk::trace::SetLogger(nullptr); }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::shared_ptr<sdk::trace::LineLogger> logger_;
};

/// A host configuration with a fresh token, a command context holding the plug-in context, and
/// the service addresses pointed at loopback.
class EndpointTest : public ::testing::Test {
 protected:
  EndpointTest() {
    commands::behavior::SetPluginBehavior(commands::behavior::kBehavior01);
    commands::behavior::SetBetaBehavior(commands::behavior::kBehavior01);
  }

  /// The host configuration file's members; tests change them before MakeContext.
  nlohmann::json HostConfig() const {
    return {{"IAMToken", raw_token_.value_or("Bearer " + token_)},
            {"IAMRefreshToken", "refresh-1"},
            {"IAMEndpoint", iam_endpoint_},
            {"APIEndpoint", api_endpoint_},
            {"CloudName", cloud_name_},
            {"Account", {{"GUID", "account-1"}}},
            {"ResourceGroup", {{"GUID", "group-1"}}},
            {"SDKVersion", "0.3.0"}};
  }

  /// Writes the configuration and makes the plug-in context.
  void MakeContext(std::shared_ptr<sdk::plugin::TokenRefresher> refresher = nullptr) {
    testutil::WriteFile(dir_.Join("config.json"), HostConfig().dump());
    context_ = sdk::plugin::InitPluginContext("zendel", env_, std::move(refresher));
  }

  /// An endpoint over the plug-in context whose token refresh does not wait.
  KintraEndpoint MakeEndpoint() {
    if (!context_) MakeContext();
    KintraEndpoint e = GetKintraEndpointWithValidator(*context_, env_, nullptr);
    e.clock.sleep = [this](std::chrono::milliseconds d) {
      slept_.push_back(std::chrono::duration_cast<std::chrono::seconds>(d));
    };
    return e;
  }

  /// Sets (or with nullopt removes) a variable of the environment the endpoints read.
  void SetEnv(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      env_.Set(name, *value);
    } else {
      env_.Unset(name);
    }
  }

  /// A variable set in the fixture's environment when a derived fixture's member is made.
  struct EnvSetting {
    EnvSetting(base::MapEnvironment& env, const std::string& name, const std::string& value) {
      env.Set(name, value);
    }
  };

  testutil::TempDir dir_;
  base::MapEnvironment env_{{"SKYCTL_CONFIG_HOME", dir_.path().string()},
                            {"NIMBRA_KT_TIMEOUT", "10"}};

  std::string token_ = FreshJWT();
  /// The whole stored token text, instead of "Bearer " + token_.
  std::optional<std::string> raw_token_;
  std::string iam_endpoint_;
  std::string api_endpoint_;
  std::string cloud_name_;
  std::unique_ptr<sdk::plugin::PluginContext> context_;
  std::vector<std::chrono::seconds> slept_;
};

/// A catalog-management stand-in answering the list requests of name resolution with one
/// catalog ("cat-1", "My Catalog") holding the given offerings, and every other request (and
/// the request named with Expect) with the reply set last.
class StandInService {
 public:
  explicit StandInService(nlohmann::json offerings =
                              nlohmann::json::array({{{"id", "off-1"}, {"label", "My Offering"}}}))
      : offerings_(std::move(offerings)),
        server_([this](const testutil::ReceivedRequest& r) { return Answer(r); }) {}

  /// Sets the reply to requests other than the resolution lists (200 with "{}" at first).
  void SetReply(testutil::Reply reply) {
    std::lock_guard lock(mu_);
    reply_ = std::move(reply);
  }
  /// Answers the request "METHOD target" with the reply even when it is a resolution list.
  void Expect(std::string request) {
    std::lock_guard lock(mu_);
    expected_ = std::move(request);
  }

  std::string url() const { return server_.url(); }
  std::vector<testutil::ReceivedRequest> requests() const { return server_.requests(); }
  /// The requests answered with the reply, as "METHOD target".
  std::vector<std::string> Others() const {
    std::lock_guard lock(mu_);
    return others_;
  }
  /// Forgets the requests answered so far.
  void Clear() {
    std::lock_guard lock(mu_);
    others_.clear();
  }

 private:
  testutil::Reply Answer(const testutil::ReceivedRequest& r) {
    std::lock_guard lock(mu_);
    const std::string request = r.method + " " + r.target;
    if (request != expected_) {
      if (request == "GET /api/v1-beta/catalogs") {
        nlohmann::json page = {
            {"resources", nlohmann::json::array({{{"id", "cat-1"}, {"label", "My Catalog"}}})}};
        return {200, page.dump()};
      }
      if (request == "GET /api/v1-beta/catalogs/cat-1/offerings") {
        return {200, nlohmann::json{{"resources", offerings_}}.dump()};
      }
    }
    others_.push_back(request);
    return reply_;
  }

  mutable std::mutex mu_;
  testutil::Reply reply_{200, "{}"};
  std::string expected_;
  std::vector<std::string> others_;
  nlohmann::json offerings_;
  testutil::LoopbackServer server_;
};

/// The error of an operation that returns a record.
template <class T>
base::Error ErrorOf(const base::Result<T>& result) {
  return result ? base::Error() : result.error();
}

/// One operation of the service client for the table of outcomes.
struct OperationCase {
  /// Runs the operation.
  std::function<base::Error(KintraEndpoint&)> call;
  /// The operation's own request (after any name resolution) as "METHOD target".
  std::string request;
  /// The operation's success status.
  int success;
  /// The wording of a pipeline failure: "error" (A) or "Error" (B).
  std::string wrap;
};

/// Runs every operation against a stand-in that answers with the success status, with another
/// success status, with a JSON error reply, and not at all (nothing listens). The service
/// addresses are set in `env`, the environment the endpoint reads.
inline void ExpectOperationOutcomes(KintraEndpoint& endpoint, base::MapEnvironment& env,
                                    const std::vector<OperationCase>& cases) {
  StandInService service;
  env.Set("KINTRA_ENDPOINT", service.url());
  env.Set("GLOBAL_CATALOG_ENDPOINT", service.url());
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.request);
    service.Expect(c.request);
    service.Clear();
    service.SetReply({c.success, "{}"});
    EXPECT_EQ(c.call(endpoint).message(), "");
    EXPECT_EQ(service.Others(), std::vector<std::string>{c.request});

    int other = c.success == 200 ? 202 : 200;
    service.SetReply({other, "{}"});
    EXPECT_EQ(c.call(endpoint).message(),
              "Error response from server. Status code: " + std::to_string(other));

    service.SetReply({404, R"({"message":"no such thing"})"});
    EXPECT_EQ(c.call(endpoint).message(),
              c.wrap + " response from server: Error response from server. Status code: 404");

    env.Set("KINTRA_ENDPOINT", "http://127.0.0.1:1");
    env.Set("GLOBAL_CATALOG_ENDPOINT", "http://127.0.0.1:1");
    std::string down = c.call(endpoint).message();
    env.Set("KINTRA_ENDPOINT", service.url());
    env.Set("GLOBAL_CATALOG_ENDPOINT", service.url());
    EXPECT_EQ(down.rfind(c.wrap + " response from server: ", 0), 0u) << down;
    EXPECT_NE(down.find("127.0.0.1:1"), std::string::npos) << down;
  }
}

}  // namespace plugin::resources::testing
