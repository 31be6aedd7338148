#include "support/command_harness.h"

#include <ctime>

#include "base/base64.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/registration/registration.h"
#include "plugin/entry.h"
#include "sdk/env.h"
#include "sdk/rest/url.h"
#include "sdk/terminal/color.h"

namespace testutil {
namespace {

std::string Base64URL(const std::string& bytes) {
  std::string b = base::Base64Encode(bytes);
  for (char& c : b) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  while (!b.empty() && b.back() == '=') b.pop_back();
  return b;
}

}  // namespace

std::string MakeJWT(const nlohmann::json& claims) {
  return Base64URL(R"({"alg":"none"})") + "." + Base64URL(claims.dump()) + ".";
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

void StubHttp::Expect(std::string method, std::string target, Reply reply) {
  expected_.push_back({std::move(method), std::move(target), std::move(reply)});
}

base::Result<sdk::rest::HttpResponse> StubHttp::Send(const sdk::rest::HttpRequest& request) {
  received_.push_back(request);
  auto url = sdk::rest::Url::Parse(request.url);
  const std::string target = url ? url->RequestURI() : request.url;
  for (Expected& e : expected_) {
    if (e.used || e.method != request.method || e.target != target) continue;
    e.used = true;
    sdk::rest::HttpResponse response;
    response.status_code = e.reply.status;
    response.status_text = std::string(sdk::rest::StatusText(e.reply.status));
    response.header.Set("Content-Type", e.reply.content_type);
    for (const auto& [name, value] : e.reply.headers) response.header.Add(name, value);
    response.body = e.reply.body;
    return response;
  }
  ADD_FAILURE() << "unexpected request: " << request.method << " " << request.url;
  sdk::rest::HttpResponse refused;
  refused.status_code = 501;
  refused.status_text = "Not Implemented";
  return refused;
}

void StubHttp::Verify() const {
  for (const Expected& e : expected_) {
    EXPECT_TRUE(e.used) << "expected request never came: " << e.method << " " << e.target;
  }
}

ScopedBetaBehavior::ScopedBetaBehavior(plugin::commands::behavior::CommandBehavior level) {
  plugin::commands::behavior::SetBetaBehavior(level);
}

ScopedBetaBehavior::~ScopedBetaBehavior() {
  plugin::commands::behavior::SetBetaBehavior(plugin::commands::behavior::kBehavior01);
}

CommandTest::CommandTest()
    : host_config_({{"SDKVersion", "0.3.0"},
                    {"IAMToken", "Bearer " + MakeJWT({{"exp", NowSeconds() + 3600}})},
                    {"IAMRefreshToken", "refresh-1"},
                    {"Account", {{"GUID", "account-1"}}},
                    {"ResourceGroup", {{"GUID", "group-1"}, {"Name", "default"}}}}),
      env_({{"SKYCTL_CONFIG_HOME", home_.path().string()},
            {"KINTRA_ENDPOINT", kServiceURL},
            {"GLOBAL_CATALOG_ENDPOINT", kServiceURL}}),
      color_before_(sdk::terminal::ColorsEnabled()) {
  StartUp(false);
  plugin::commands::behavior::SetPluginBehavior(plugin::commands::behavior::kBehavior01);
  plugin::commands::behavior::SetBetaBehavior(plugin::commands::behavior::kBehavior01);
}

CommandTest::~CommandTest() { StartUp(color_before_); }

void CommandTest::StartUp(bool colored) {
  // What the plug-in's start-up sets before a command runs: the colour switch first, since the
  // error catalogue and the flag texts are built with it.
  sdk::terminal::SetColorsEnabled(colored);
  if (texts_colored_ == colored) return;
  plugin::InitTexts();
  plugin::commands::flag::Reload();
  texts_colored_ = colored;
}

const plugin::commands::Factory& CommandTest::Factory() {
  if (!factory_) {
    WriteFile(home_.Join("config.json"), host_config_.dump());
    ui_ = std::make_unique<sdk::terminal::terminalUI>(in_, out_, err_);
    context_ = sdk::plugin::InitPluginContext("zendel", env_);
    factory_.emplace(plugin::commands::Factory{
        .UI = *ui_,
        .PluginContext = *context_,
        .Env = env_,
        .Clock = {.now = [this] { return NowSeconds() + slept_.count() / 1000; },
                  .sleep =
                      [this](std::chrono::milliseconds d) {
                        slept_ += d;
                        sleeps_.push_back(d);
                      },
                  .monotonic = [this] { return slept_; }},
        .Transport = http_,
    });
  }
  return *factory_;
}

base::Error CommandTest::Run(const std::vector<std::string>& words) {
  // The colour decision of start-up, with the terminal test answered by the test.
  StartUp(color_.value_or(sdk::terminal::ColorsWanted(sdk::EnvColor().Get(env_), terminal_,
                                                      !env_.Get("NO_COLOR").empty())));
  out_.str("");
  err_.str("");
  Factory();
  factory_->Progress = {.stream = &err_, .terminal = terminal_};
  const plugin::commands::Factory& f = *factory_;
  app_ = std::make_unique<cli::App>();
  app_->name = "skyctl catalog";
  app_->out = &out_;
  app_->err = &err_;
  app_->commands =
      plugin::commands::prep::CLICommands(true, plugin::commands::registration::CLICommands(f));
  std::vector<std::string> args{"catalog"};
  args.insert(args.end(), words.begin(), words.end());
  return app_->Run(args);
}

void CommandTest::ExpectPipeAndTerminal(const std::vector<std::string>& words,
                                        const std::function<void()>& expect,
                                        const std::string& pipe, const std::string& terminal) {
  for (bool on_terminal : {false, true}) {
    SCOPED_TRACE(on_terminal ? "on a terminal" : "on a pipe");
    SetTerminal(on_terminal);
    expect();
    EXPECT_EQ(Run(words).message(), "");
    EXPECT_EQ(Out(), on_terminal ? terminal : pipe);
    EXPECT_EQ(Err(), "");
  }
  SetTerminal(false);
}

}  // namespace testutil
