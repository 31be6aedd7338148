/*
 * Finds the service for a request path and returns its reply. The token and plug-in list paths are
 * answered without authorization; catalog paths pass Authorize first, and a path in no known group
 * gets its 404 before that check.
 */
#include "sandbox/router.h"

#include "sandbox/catalogs.h"
#include "sandbox/global_catalog.h"
#include "sandbox/iam.h"
#include "sandbox/offerings.h"
#include "sandbox/token.h"
#include "sandbox/versions.h"
#include "settings/settings.h"

namespace sandbox {
namespace {

// The checks every catalog-management and global-catalog request passes first.
std::optional<Reply> Authorize(const Exchange& ex) {
  // The token is checked before the account, so a bad token gives 401 whatever account is named. A
  // request without the account header is taken as it is.
  if (auto e = CheckAuthorization(ex.request.Header("Authorization"), ex.now); !e.ok()) {
    return MessageReply(401, "unauthorized: " + e.message());
  }
  std::string account = ex.request.Header("X-Auth-Resource-Account");
  if (!account.empty() && account != ex.data.User.AccountID) {
    return MessageReply(403, "no access to account " + account);
  }
  return std::nullopt;
}

Reply NoRoute(const Exchange& ex) {
  return MessageReply(404, "no route for " + ex.request.method + " " + ex.request.path);
}

}  // namespace

Reply Route(Exchange& ex) {
  // The handlers read ex.segments, so the path must be split before any is called.
  ex.segments = SplitPath(ex.request.path);
  const auto& s = ex.segments;

  if (ex.request.path == "/identity/token") return HandleIAMToken(ex);
  if (ex.request.path == settings::kPluginListPath) {
    if (ex.request.method != "GET") return NoRoute(ex);
    return JSONReply(200, ex.data.Releases);
  }
  bool catalog_management =
      s.size() >= 2 && ((s[0] == "api" && s[1] == "v1-beta") || (s[0] == "ui" && s[1] == "v1"));
  bool global_catalog = s.size() >= 2 && s[0] == "api" && s[1] == "v1";
  if (!catalog_management && !global_catalog) return NoRoute(ex);
  if (auto refused = Authorize(ex)) return *refused;

  std::optional<Reply> reply;
  if (global_catalog) {
    reply = HandleGlobalCatalog(ex);
  } else {
    // Handlers run in this order until one replies; nullopt passes the request on, and if all
    // decline it ends in NoRoute.
    reply = HandleCatalogs(ex);
    if (!reply) reply = HandleOfferings(ex);
    if (!reply) reply = HandleVersions(ex);
  }
  return reply ? *reply : NoRoute(ex);
}

}  // namespace sandbox
