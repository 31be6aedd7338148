/*
 * Drives a running server through its control API under /sandbox/: adding, listing and clearing
 * fault rules, reading the request log and resetting the data. The fixture starts a server on the
 * seed data, and the tests compare what HTTP shows with what the server object reports directly.
 * One test calls HandleControl without the network, because it has to choose the address the
 * caller appears to come from. Control requests are expected to stay outside the faults, the
 * latency and the log that they manage.
 */
#include "sandbox/control.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "json/codec.h"
#include "sandbox/seed.h"
#include "sandbox/server.h"

namespace sandbox {
namespace {

// gtest builds a new fixture for each test, so rules, logged requests and data changes do not
// carry over from one test to the next.
class SandboxControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server must be up before the client is made, since BaseURL() gives the client its
    // address. A failed start ends the test here instead of in every later request.
    ASSERT_TRUE(server_.Start().has_value());
    client_ = std::make_unique<httplib::Client>(server_.BaseURL());
    headers_ = {{"Authorization", "Bearer " + server_.IssueToken(3600)}};
  }

  // Posts a fault rule to the control API.
  httplib::Result PostFault(const std::string& body) {
    // JSON rules go out as text/plain as well, so the server has to tell the two forms apart by
    // the body and not by the content type.
    return client_->Post("/sandbox/faults", body, "text/plain");
  }

  static nlohmann::json Body(const httplib::Result& result) {
    return nlohmann::json::parse(result->body);
  }

  // Declared before client_, and members are destroyed in reverse order, so the client goes away
  // while the server still exists.
  Server server_{Seed()};
  std::unique_ptr<httplib::Client> client_;
  httplib::Headers headers_;
};

TEST_F(SandboxControlTest, FaultRulesAreAddedListedUsedAndCleared) {
  auto text = PostFault("GET ^/api/v1-beta/catalogs$ status=503 retry-after=2 times=2");
  ASSERT_EQ(text->status, 201) << text->body;
  EXPECT_EQ(Body(text)["text"], "GET ^/api/v1-beta/catalogs$ status=503 retry-after=2 times=2");
  EXPECT_EQ(Body(text)["left"], 2);
  auto json = PostFault(R"({"method":"*","path":"^/nb/","delay":1})");
  ASSERT_EQ(json->status, 201) << json->body;
  // The whole body is compared as text, which also fixes the order of the fields. Without times=
  // the rule has no limit, and "left" is null.
  EXPECT_EQ(json->body,
            R"({"text":"* ^/nb/ delay=1","method":"*","path":"^/nb/","delay":1,"left":null})");

  // Takes one of the two uses of the 503 rule, which is why the listing below shows 1 left.
  auto refused = client_->Get("/api/v1-beta/catalogs", headers_);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->get_header_value("Retry-After"), "2");
  EXPECT_EQ(Body(refused)["message"], "fault injected by the sandbox: status 503");

  auto listed = client_->Get("/sandbox/faults");
  ASSERT_EQ(listed->status, 200);
  nlohmann::json rules = Body(listed);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]["left"], 1);
  EXPECT_EQ(rules[0]["status"], 503);
  EXPECT_EQ(rules[1]["text"], "* ^/nb/ delay=1");
  ASSERT_EQ(server_.Faults().size(), 2u);

  EXPECT_EQ(client_->Delete("/sandbox/faults")->status, 204);
  EXPECT_EQ(client_->Get("/sandbox/faults")->body, "[]");
  // The 503 rule still had a use left, so a 200 here shows that the deletion removed it, not that
  // it had run out.
  EXPECT_EQ(client_->Get("/api/v1-beta/catalogs", headers_)->status, 200);
}

// A text rule is quoted in the message as it was sent. A JSON rule is printed again from the
// parsed object, so its keys come out sorted: "cut" stands before "method" although it was sent
// after it. A body that does not parse cannot be echoed.
TEST_F(SandboxControlTest, ABadRuleIsRefusedWithWhatIsWrong) {
  struct Case {
    std::string body;
    std::string message;
  } cases[] = {
      {"GET / status=1",
       "bad fault rule \"GET / status=1\": status must be an HTTP status from "
       "100 to 599, not \"1\""},
      {"", "bad fault rule \"\": give METHOD PATH ACTION..."},
      {"{\"method\":", "bad fault rule: the body is not valid JSON"},
      {R"({"method":"GET","cut":1})", R"(bad fault rule {"cut":1,"method":"GET"}: no "path")"},
  };
  for (const Case& c : cases) {
    auto reply = PostFault(c.body);
    ASSERT_EQ(reply->status, 400) << c.body;
    EXPECT_EQ(Body(reply)["message"], c.message);
  }
  EXPECT_TRUE(server_.Faults().empty());
}

TEST_F(SandboxControlTest, ACatchAllRuleAndTheLatencyLeaveTheControlAPIAlone) {
  // The expression "." is found in any path with at least one character, so both rules would also
  // hit /sandbox/ paths if those were not exempt.
  ASSERT_EQ(PostFault("* . status=503")->status, 201);
  ASSERT_EQ(PostFault("* . delay=3000")->status, 201);
  server_.SetLatency(std::chrono::milliseconds(3000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client_->Get("/sandbox/faults")->status, 200);
  EXPECT_EQ(client_->Get("/sandbox/requests")->status, 200);
  EXPECT_EQ(client_->Get("/sandbox/unknown")->status, 404) << "never routed to the services";
  // The latency or the delay rule would each hold a request for 3000 ms, so one affected request
  // is enough to break this limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  // Only the latency is lifted. The rules stay, so the next request still gets the 503 of the
  // first one.
  server_.SetLatency(std::chrono::milliseconds(0));
  EXPECT_EQ(client_->Get("/nb/list/kintra")->status, 503);
  EXPECT_EQ(client_->Post("/sandbox/reset")->status, 204);
  EXPECT_EQ(client_->Get("/nb/list/kintra")->status, 200) << "the reset cleared the rules";
  // Two requests went to /nb/list/kintra, but the reset also emptied the log, so only the one
  // after it remains.
  ASSERT_EQ(server_.Requests().size(), 1u) << "the control API's own requests are not logged";
  EXPECT_EQ(server_.Requests()[0].path, "/nb/list/kintra");
}

TEST_F(SandboxControlTest, UnknownPathsAndMethodsAreRefused) {
  struct Case {
    std::string method;
    std::string path;
    std::string remote;
    int status;
    std::string message;
  } cases[] = {
      {"GET", "/sandbox/faults", "127.0.0.1", 200, ""},
      {"GET", "/sandbox/requests", "::1", 200, ""},
      {"GET", "/sandbox/faults", "::ffff:127.0.0.5", 200, ""},
      {"GET", "/sandbox/faults", "192.0.2.7", 403, "the control API answers loopback clients only"},
      {"POST", "/sandbox/reset", "10.0.0.1", 403, "the control API answers loopback clients only"},
      {"GET", "/sandbox", "127.0.0.1", 404, "no control endpoint GET /sandbox"},
      {"GET", "/sandbox/catalogs", "127.0.0.1", 404, "no control endpoint GET /sandbox/catalogs"},
      {"GET", "/sandbox/reset", "127.0.0.1", 405, "GET /sandbox/reset is not allowed (use POST)"},
      {"DELETE", "/sandbox/requests", "127.0.0.1", 405,
       "DELETE /sandbox/requests is not allowed (use GET)"},
      {"PUT", "/sandbox/faults", "127.0.0.1", 405,
       "PUT /sandbox/faults is not allowed (use GET, POST or DELETE)"},
  };
  for (const Case& c : cases) {
    Reply reply = HandleControl(server_, {c.method, c.path, "", c.remote});
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " from " << c.remote;
    // An empty message marks a successful case, whose reply is not an error object to look a
    // message up in.
    if (!c.message.empty()) {
      EXPECT_EQ(nlohmann::json::parse(reply.body)["message"], c.message);
    }
  }
  EXPECT_TRUE(IsControlPath("/sandbox/faults"));
  // The prefix has to end at a path segment, so a longer first segment is an ordinary path.
  EXPECT_FALSE(IsControlPath("/sandboxes"));
}

TEST_F(SandboxControlTest, TheRequestLogHidesCredentials) {
  httplib::Headers headers = {{"Authorization", "Bearer secret-1"},
                              {"X-Auth-Refresh-Token", "secret-2"},
                              {"Cookie", "session=secret-3"},
                              {"Proxy-Authorization", "Basic secret-4"},
                              {"X-Api-Key", "secret-5"},
                              {"x-client-SECRET", "secret-6"},
                              {"My-Password", "secret-7"},
                              {"Apikey", "secret-8"},
                              {"X-Trace", "plain"}};
  client_->Post("/api/v1-beta/catalogs?account=a1&x=%20", headers, R"({"label":"L"})",
               "application/json");
  auto log = client_->Get("/sandbox/requests");
  ASSERT_EQ(log->status, 200);
  // The secret values share the prefix "secret-", so one search of the raw reply finds a leak in
  // any field.
  EXPECT_EQ(log->body.find("secret-"), std::string::npos) << log->body;
  nlohmann::json entries = Body(log);
  ASSERT_EQ(entries.size(), 1u);
  nlohmann::json entry = entries[0];
  EXPECT_EQ(entry["method"], "POST");
  EXPECT_EQ(entry["path"], "/api/v1-beta/catalogs");
  EXPECT_EQ(entry["query"], "account=a1&x=%20");
  EXPECT_EQ(entry["body_size"], 13);
  // JSON keys are case-sensitive, so this also shows that the log keeps each header name as the
  // client spelled it.
  for (const char* name : {"Authorization", "X-Auth-Refresh-Token", "Cookie", "Proxy-Authorization",
                           "X-Api-Key", "x-client-SECRET", "My-Password", "Apikey"}) {
    EXPECT_EQ(entry["headers"][name], "***") << name;
  }
  EXPECT_EQ(entry["headers"]["X-Trace"], "plain");
  // cpp-httplib adds REMOTE_ADDR to a request's headers on the server side.
  EXPECT_FALSE(entry["headers"].contains("REMOTE_ADDR")) << "no client sent it";
  EXPECT_EQ(server_.Requests()[0].Header("Authorization"), "Bearer secret-1")
      << "only the control API's log hides them";
}

TEST_F(SandboxControlTest, TheRequestLogShowsBytesThatAreNotUTF8) {
  client_->Get("/api/v1-beta/catalogs", {{"X-Odd", "caf\xe9"}});
  auto log = client_->Get("/sandbox/requests");
  ASSERT_EQ(log->status, 200) << log->body;
  // A lone 0xE9 byte is not valid UTF-8, and JSON text must be. The log shows it as EF BF BD, the
  // encoding of the replacement character U+FFFD.
  EXPECT_EQ(Body(log)[0]["headers"]["X-Odd"], "caf\xef\xbf\xbd");
}

TEST_F(SandboxControlTest, AResetDuringTrafficLeavesTheDataSetAsItStarted) {
  const std::string started = json::Marshal(server_.Data());
  server_.Update([](DataSet& data) { data.Catalogs.pop_back(); });  // after Start: undone too
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop changes it while the threads run. Each thread has
    // its own client, and labels such as "w3-7" differ between threads and rounds.
    writers.emplace_back([&, t] {
      httplib::Client client(server_.BaseURL());
      for (int i = 0; i < 20; ++i) {
        client.Post("/api/v1-beta/catalogs", headers_,
                    R"({"label":"w)" + std::to_string(t) + "-" + std::to_string(i) + R"("})",
                    "application/json");
      }
    });
  }
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(client_->Post("/sandbox/reset")->status, 204);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The writers must finish before the last reset, or a late POST could add a catalog after it and
  // spoil the comparison.
  for (auto& w : writers) w.join();
  server_.Reset();
  EXPECT_EQ(json::Marshal(server_.Data()), started);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
}  // namespace sandbox
