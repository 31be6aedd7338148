#pragma once
// What every service operation does with the pipeline's answer: wrap a failure in the
// operation's own text, insist on the operation's success status, and decode the record.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/select.h"
#include "plugin/models/common.h"
#include "plugin/resources/endpoint.h"
#include "plugin/resources/holder.h"
#include "sdk/rest/http.h"

namespace plugin::resources {

/// A request path with its values inserted, or the reason it cannot be used.
struct Path {
  /// Path and query as sent.
  std::string text;
  /// Set when a value would not stay the single path segment it is meant to be.
  base::Error error;
};

/// `pattern` with each "%s" replaced by the next value. A value put into the path (before the
/// pattern's "?") goes in as given but must stay one segment: one holding "/", "?" or "#", or
/// being "." or "..", would address another resource (dot segments are resolved by the HTTP
/// client) and makes the path unusable. A value in the query is escaped with QueryValueEscape.
Path MakePath(std::string_view pattern, std::initializer_list<std::string_view> values);

/// How an operation reports a pipeline failure: the first letter of its wording.
enum class Wrap {
  kLower,  ///< "error response from server: %s"
  kUpper,  ///< "Error response from server: %s"
};

/// The pipeline's error in the operation's wording.
base::Error WrapError(Wrap wrap, const base::Error& err);

/// Success when the pipeline answered with `success`; else the wrapped failure or
/// sdk::rest::UnexpectedStatus.
base::Error CheckResponse(const base::Result<sdk::rest::HttpResponse>& response, int success,
                          Wrap wrap);

/// Which pipeline an operation uses.
enum class Service {
  kCatalogManagement,  ///< makeRequestWithHeaders
  kGlobalCatalog,      ///< makeGCRequest
};

/// Sends a request through the service's pipeline, the reply decoded into `result` when given.
base::Result<sdk::rest::HttpResponse> Exchange(KintraEndpoint& e, Service service,
                                               const std::string& method, const std::string& path,
                                               const std::optional<std::string>& body,
                                               ResultHolder* result);

/// Sends a request without a result record; an unusable path is returned as the error.
base::Error Send(KintraEndpoint& e, const std::string& method, const Path& path,
                 const std::optional<std::string>& body, int success, Wrap wrap,
                 Service service = Service::kCatalogManagement);

/// Sends a request and decodes the reply into a T; an unusable path is returned as the error.
template <class T>
base::Result<T> Fetch(KintraEndpoint& e, const std::string& method, const Path& path,
                      const std::optional<std::string>& body, int success, Wrap wrap,
                      Service service = Service::kCatalogManagement) {
  if (!path.error.ok()) return base::Fail(path.error);
  T record{};
  RecordHolder<T> holder(record);
  auto response = Exchange(e, service, method, path.text, body, &holder);
  if (auto err = CheckResponse(response, success, wrap); !err.ok()) return base::Fail(err);
  return record;
}

/// Sends a GET whose reply is a page of T and hands each resource to `each` as it is read, so a
/// large page is never held whole; `each` may run before a failure is known, so callers show
/// nothing until the request has succeeded. `only`, when set, names the members of each resource
/// worth reading; the others stay empty. A trace shows the page whole all the same. `present`,
/// when set, tells whether the page held a list (an empty one too) rather than null.
template <class T>
base::Result<sdk::rest::HttpResponse> RequestEach(KintraEndpoint& e, const std::string& path,
                                                  const std::function<void(T&&)>& each,
                                                  bool* present,
                                                  Service service = Service::kCatalogManagement,
                                                  const json::Select<T>* only = nullptr,
                                                  json::ListParts<T>* parts = nullptr) {
  models::EachPage<T> page;
  page.Resources.each = each;
  page.Resources.only = only != nullptr ? &only->selection() : nullptr;
  page.Resources.parts = parts;
  RecordHolder<models::EachPage<T>, models::Page<T>> holder(page);
  auto response = Exchange(e, service, "GET", path, std::nullopt, &holder);
  if (present != nullptr) *present = page.Resources.present;
  return response;
}

/// RequestEach with the checks of Fetch (status 200); returns `present`.
template <class T>
base::Result<bool> FetchEach(KintraEndpoint& e, const Path& path, Wrap wrap,
                             const std::function<void(T&&)>& each,
                             Service service = Service::kCatalogManagement,
                             const json::Select<T>* only = nullptr,
                             json::ListParts<T>* parts = nullptr) {
  if (!path.error.ok()) return base::Fail(path.error);
  bool present = false;
  auto response = RequestEach(e, path.text, each, &present, service, only, parts);
  if (auto err = CheckResponse(response, 200, wrap); !err.ok()) return base::Fail(err);
  return present;
}

}  // namespace plugin::resources
