#include "sdk/plugin/token_refresher.h"

#include <string_view>

#include "sdk/authentication/iam/client.h"
#include "sdk/authentication/iam/iam.h"
#include "sdk/authentication/uaa/client.h"
#include "sdk/authentication/uaa/uaa.h"

namespace sdk::plugin {
namespace {

// True when `value` can stand in an Authorization header as it is stored: not empty, not only
// blanks, and free of control characters (a CR or LF would split the header).
bool HeaderSafe(std::string_view value) {
  bool blank = true;
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) return false;
    if (c != ' ') blank = false;
  }
  return !blank;
}

// The tokens of a refresh reply, checked before anyone stores them. A reply without a usable
// access token or token type is an error, so the caller keeps the stored pair and the user stays
// signed in; a reply without a new refresh token keeps the one that was sent.
base::Result<RefreshedToken> CheckedReply(std::string service, std::string type, std::string access,
                                          std::string refresh, const std::string& sent_refresh) {
  const std::string prefix = "the " + service + " token service replied ";
  if (!HeaderSafe(access)) return base::Fail(prefix + "without a usable access token");
  if (!HeaderSafe(type)) return base::Fail(prefix + "without a usable token type");
  if (refresh.empty()) refresh = sent_refresh;
  if (!HeaderSafe(refresh)) return base::Fail(prefix + "with an unusable refresh token");
  return RefreshedToken{std::move(type), std::move(access), std::move(refresh)};
}

class tokenRefresher : public TokenRefresher {
 public:
  base::Result<RefreshedToken> RefreshIAM(const std::string& iam_endpoint,
                                          const std::string& refresh_token) override {
    authentication::iam::Config config = authentication::iam::DefaultConfig();
    config.IAMEndpoint = iam_endpoint;
    config.TokenEndpoint = iam_endpoint + "/identity/token";
    authentication::iam::Client client(config, rest::Client{});
    auto token = client.GetToken(authentication::iam::RefreshTokenRequest(refresh_token));
    if (!token) return base::Fail(token.error());
    return CheckedReply("IAM", token->TokenType, token->AccessToken, token->RefreshToken,
                        refresh_token);
  }

  base::Result<RefreshedToken> RefreshUAA(const std::string& uaa_endpoint,
                                          const std::string& refresh_token) override {
    authentication::uaa::Config config{uaa_endpoint, "cf", ""};
    authentication::uaa::Client client(config, rest::Client{});
    auto token = client.GetToken(authentication::uaa::RefreshTokenRequest(refresh_token));
    if (!token) return base::Fail(token.error());
    return CheckedReply("UAA", token->TokenType, token->AccessToken, token->RefreshToken,
                        refresh_token);
  }
};

}  // namespace

std::shared_ptr<TokenRefresher> NewTokenRefresher() { return std::make_shared<tokenRefresher>(); }

}  // namespace sdk::plugin
