/*
 * Carries an operation from its address to a checked reply. MakePath fills a pattern and records a
 * bad value in the Path instead of failing, so the error must be looked at before sending, as Send
 * does. Exchange picks the client call for the service, and CheckResponse turns a failed call or
 * an unexpected status into an error.
 */
#include "plugin/resources/operation.h"

#include "sdk/rest/url.h"

namespace plugin::resources {
namespace {

// Whether `value` stays one path segment that names what it says.
bool IsSingleSegment(std::string_view value) {
  return value != "." && value != ".." && value.find_first_of("/?#") == std::string_view::npos;
}

}  // namespace

Path MakePath(std::string_view pattern, std::initializer_list<std::string_view> values) {
  Path path;
  const std::string_view* value = values.begin();
  bool in_query = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '?') in_query = true;
    // When the values run out, a further "%s" stays in the text as it is.
    if (pattern.substr(i, 2) != "%s" || value == values.end()) {
      path.text += pattern[i];
      continue;
    }
    // Filling "/a/%s?q=%s" with "x/y" twice refuses the first and escapes the second. Only the
    // first error is kept.
    if (!in_query && path.error.ok() && !IsSingleSegment(*value)) {
      path.error = base::Error::New("cannot use \"" + std::string(*value) +
                                    "\" in a request address: it must not contain \"/\", \"?\" "
                                    "or \"#\", nor be \".\" or \"..\"");
    }
    // A value in the query is escaped: it can neither end early ("#"), nor add parameters
    // ("&"), nor change how the service decodes it ("%", "+").
    path.text += in_query ? sdk::rest::QueryValueEscape(*value) : std::string(*value);
    ++value;
    // Steps over the "s"; the loop's own step covers the other character of "%s".
    ++i;
  }
  return path;
}

base::Error WrapError(Wrap wrap, const base::Error& err) {
  return base::Error::Wrap(
      std::string(wrap == Wrap::kLower ? "error" : "Error") + " response from server: ", err);
}

base::Error CheckResponse(const base::Result<sdk::rest::HttpResponse>& response, int success,
                          Wrap wrap) {
  if (!response) return WrapError(wrap, response.error());
  // Only a call that gave no response gets the WrapError prefix; a reply with another status, even
  // 201 where 200 is expected, is reported by its code.
  if (response->status_code != success) return sdk::rest::UnexpectedStatus(response->status_code);
  return {};
}

base::Result<sdk::rest::HttpResponse> Exchange(KintraEndpoint& e, Service service,
                                               const std::string& method, const std::string& path,
                                               const std::optional<std::string>& body,
                                               ResultHolder* result) {
  return service == Service::kCatalogManagement
             ? e.makeRequestWithHeaders(method, path, nullptr, body, result)
             : e.makeGCRequest(method, path, body, result);
}

base::Error Send(KintraEndpoint& e, const std::string& method, const Path& path,
                 const std::optional<std::string>& body, int success, Wrap wrap, Service service) {
  // A refused path returns here, before anything is sent.
  if (!path.error.ok()) return path.error;
  return CheckResponse(Exchange(e, service, method, path.text, body, nullptr), success, wrap);
}

}  // namespace plugin::resources
