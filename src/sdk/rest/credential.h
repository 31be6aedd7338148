#pragma once
// Recognising requests that carry a credential in their body or query, which a redirect must
// never take to another origin (headers are kept back by an allow-list instead).

#include <string_view>

#include "sdk/rest/http.h"
#include "sdk/rest/url.h"

namespace sdk::rest {

/// True for the name of a field that holds a credential: ignoring case, and with "-" read as
/// "_", a name ending in token, password, passwd, passphrase, passcode, secret, apikey,
/// api_key, access_key, private_key or credential(s) ("refresh_token", "client_secret",
/// "entitlement_apikey").
bool IsCredentialName(std::string_view name);

/// True when one of the names is a credential's.
bool HasCredentialName(const Values& values);

/// True when the request carries a credential outside its headers: it is marked so, its query
/// has a parameter with a credential's name, or its body is a URL-encoded form with such a
/// field or JSON with such a member at any depth.
bool CarriesCredential(const HttpRequest& request);

}  // namespace sdk::rest
