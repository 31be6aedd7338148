#include "sdk/rest/credential.h"

#include "base/strings.h"
#include "json/reader.h"

namespace sdk::rest {
namespace {

// The media type of a Content-Type value, in lower case and without parameters.
std::string MediaType(std::string_view content_type) {
  return base::AsciiLower(base::TrimSpace(content_type.substr(0, content_type.find(';'))));
}

// True when a field of URL-encoded "a=1&b=2" text has a credential's name. Read more widely than
// a server would: ";" separates too, values need not decode, and a name that does not decode is
// taken as it stands.
bool FormNamesCredential(std::string_view encoded) {
  while (!encoded.empty()) {
    const std::size_t end = encoded.find_first_of("&;");
    std::string_view piece = encoded.substr(0, end);
    encoded = end == std::string_view::npos ? std::string_view() : encoded.substr(end + 1);
    std::string_view raw = piece.substr(0, piece.find('='));
    auto name = QueryUnescape(raw);
    if (IsCredentialName(name ? std::string_view(*name) : raw)) return true;
  }
  return false;
}

// Reads one JSON value, noting whether an object in it has a member with a credential's name.
base::Error FindCredentialMember(json::Reader& reader, bool& found) {
  auto type = reader.Peek();
  if (!type) return type.error();
  if (*type == json::Reader::Type::kObject) {
    return reader.Object([&](const std::string& key) {
      if (IsCredentialName(key)) found = true;
      return FindCredentialMember(reader, found);
    });
  }
  if (*type == json::Reader::Type::kArray) {
    return reader.Array([&] { return FindCredentialMember(reader, found); });
  }
  return reader.Skip();
}

bool JsonNamesCredential(std::string_view body) {
  json::Reader reader(body);
  bool found = false;
  // A body that is not JSON after all names nothing: what was read up to the fault counts.
  (void)FindCredentialMember(reader, found);
  return found;
}

}  // namespace

bool IsCredentialName(std::string_view name) {
  static constexpr std::string_view kEndings[] = {
      "token",  "password", "passwd",     "passphrase",  "passcode",   "secret",
      "apikey", "api_key",  "access_key", "private_key", "credential", "credentials"};
  std::string normal = base::AsciiLower(name);
  for (char& c : normal) {
    if (c == '-') c = '_';
  }
  for (std::string_view ending : kEndings) {
    if (std::string_view(normal).ends_with(ending)) return true;
  }
  return false;
}

bool HasCredentialName(const Values& values) {
  for (const auto& [name, unused] : values) {
    if (IsCredentialName(name)) return true;
  }
  return false;
}

bool CarriesCredential(const HttpRequest& request) {
  if (request.carries_credential) return true;
  if (auto url = Url::Parse(request.url); url && FormNamesCredential(url->raw_query)) return true;
  if (request.body.empty()) return false;
  const std::string type = MediaType(request.header.Get("Content-Type"));
  if (type == "application/x-www-form-urlencoded") {
    return FormNamesCredential(request.body);
  }
  if (type == "application/json" || type.ends_with("+json")) {
    return JsonNamesCredential(request.body);
  }
  return false;
}

}  // namespace sdk::rest
