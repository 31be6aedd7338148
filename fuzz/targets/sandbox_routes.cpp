// The sandbox's request handlers (sandbox/router.h) over the seeded data set, with a request
// built from the input. A handler may answer anything, but must not crash; an exception becomes
// a 500 reply, as the server does. Every JSON reply must be well-formed.
//
// Input: byte 0 picks the method, byte 1 the credentials (a valid token, none, an expired
// token, or the first line of the rest as the Authorization header). The next line is the
// target (path and "?query"), where {c}, {o}, {v} and {a} stand for the first seeded catalog
// with offerings, its first offering, that offering's first version locator and the account id;
// what follows it is the body.

#include <exception>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/reader.h"
#include "sandbox/data_set.h"
#include "sandbox/exchange.h"
#include "sandbox/router.h"
#include "sandbox/seed.h"
#include "sandbox/token.h"

namespace fuzz {
namespace sandbox_routes_target {

constexpr int64_t kNow = 1800000000;

struct Seeded {
  sandbox::DataSet data = sandbox::Seed();
  std::string catalog, offering, locator;
  Seeded() {
    for (const auto& c : data.Catalogs) {
      for (const auto& o : c.Offerings) {
        if (catalog.empty()) {
          catalog = c.ID;
          offering = o.ID;
          if (!o.Kinds.empty() && !o.Kinds[0].Versions.empty()) {
            locator = o.Kinds[0].Versions[0].VersionLocator;
          }
        }
      }
    }
  }
};

const Seeded& SeededData() {
  static const Seeded* seeded = new Seeded();
  return *seeded;
}

void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

std::string_view TakeLine(std::string_view& text) {
  std::size_t newline = text.find('\n');
  std::string_view line = text.substr(0, newline);
  text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
  return line;
}

}  // namespace sandbox_routes_target

int FuzzSandboxRoutes(const uint8_t* data, std::size_t size) {
  namespace t = sandbox_routes_target;
  if (size < 2) return 0;
  const t::Seeded& seeded = t::SeededData();
  static constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE", "PATCH", "HEAD"};
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

  sandbox::Request request;
  request.method = kMethods[data[0] % std::size(kMethods)];
  std::string authorization;
  switch (data[1] % 4) {
    case 0:
      authorization = "Bearer " + sandbox::IssueAccessToken(seeded.data.User, t::kNow, 3600);
      break;
    case 1:
      break;
    case 2:
      authorization =
          "Bearer " + sandbox::IssueAccessToken(seeded.data.User, t::kNow - 7200, 3600);
      break;
    default:
      authorization = std::string(t::TakeLine(rest));
      break;
  }
  std::string target(t::TakeLine(rest));
  t::ReplaceAll(target, "{c}", seeded.catalog);
  t::ReplaceAll(target, "{o}", seeded.offering);
  t::ReplaceAll(target, "{v}", seeded.locator);
  t::ReplaceAll(target, "{a}", seeded.data.User.AccountID);
  std::size_t question = target.find('?');
  request.path = target.substr(0, question);
  request.raw_query = question == std::string::npos ? "" : target.substr(question + 1);
  request.query = sandbox::ParseQuery(request.raw_query);
  if (!authorization.empty()) request.headers.emplace_back("Authorization", authorization);
  request.body = std::string(rest);

  sandbox::DataSet state = seeded.data;
  sandbox::Exchange ex{request, state, t::kNow, "http://127.0.0.1:1", {}, false};
  sandbox::Reply reply;
  try {
    reply = sandbox::Route(ex);
  } catch (const std::exception& e) {
    reply = sandbox::MessageReply(500, std::string("internal error: ") + e.what());
  }
  Check(reply.status >= 100 && reply.status < 600, "a reply without a valid status");
  if (reply.content_type == "application/json" && !reply.body.empty()) {
    json::Reader reader(reply.body);
    Check(reader.Skip().ok() && reader.End().ok(),
          "a JSON reply that is not JSON for " + request.method + " " + Printable(target) +
              ": " + Printable(reply.body));
  }
  return 0;
}

}  // namespace fuzz
