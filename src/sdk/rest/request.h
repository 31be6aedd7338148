#pragma once
// The request builder: method, address, headers, query parameters, form fields, files and a body
// are collected step by step and turned into an HttpRequest by Build.

#include <concepts>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "json/codec.h"
#include "sdk/rest/header.h"
#include "sdk/rest/http.h"
#include "sdk/rest/url.h"

namespace sdk::rest {

/// Bytes for a body or an upload: held in memory, or a stream read once when the request is
/// first built (and closed afterwards when it is a file). Copies share the bytes read.
class Content {
 public:
  /// No bytes.
  Content() = default;
  /// Bytes held in memory.
  Content(std::string bytes);
  /// A stream read whole on first use.
  Content(std::shared_ptr<std::istream> stream);
  /// A stream of a derived type (a file, a string stream).
  template <class S>
  requires std::derived_from<S, std::istream> Content(std::shared_ptr<S> stream)
      : Content(std::shared_ptr<std::istream>(std::move(stream))) {}

  /// The bytes; reading the stream can fail.
  base::Result<std::string> Bytes() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// A file to upload as one part of a multipart body.
struct File {
  /// File name sent to the server.
  std::string Name;
  /// The file's bytes.
  sdk::rest::Content Content;
  /// Content type; empty means "application/octet-stream".
  std::string Type;
};

/// A request under construction. Every step returns the request so that calls chain.
class Request {
 public:
  /// A GET request for `url` (which may already carry a query).
  explicit Request(std::string url);

  /// Sets the HTTP method.
  Request& Method(std::string method);
  /// Appends a value to a header (name canonicalised).
  Request& Add(std::string_view name, std::string value);
  /// Replaces all values of a header with this one.
  Request& Set(std::string_view name, std::string value);
  /// Appends a query parameter.
  Request& Query(std::string name, std::string value);
  /// Appends a form field.
  Request& Field(std::string name, std::string value);
  /// Appends a file to upload under a field name.
  Request& File(std::string field, sdk::rest::File file);
  /// Sets a body sent exactly as given (bytes or text).
  Request& Body(std::string bytes);
  /// Sets a body read from a stream.
  Request& Body(std::shared_ptr<std::istream> stream);
  /// Sets a body holding `value` as compact JSON.
  template <class T>
  Request& JSONBody(const T& value) {
    body_ = JsonText{json::Marshal(value)};
    return *this;
  }

  /// Marks the body or query as carrying a credential, so that no redirect takes the request
  /// to another origin.
  Request& MarkCredential();

  /// The request ready to send: query merged into the address, body encoded, headers set;
  /// marked as carrying a credential when MarkCredential was called or a form field has a
  /// credential's name.
  base::Result<HttpRequest> Build() const;

  /// The method set so far.
  const std::string& method() const { return method_; }
  /// The address as given.
  const std::string& url() const { return url_; }
  /// The headers set so far.
  const sdk::rest::Header& header() const { return header_; }

 private:
  struct JsonText {
    std::string text;
  };

  base::Result<std::string> BuildUrl() const;
  base::Error BuildMultipart(std::string& body, sdk::rest::Header& header) const;

  std::string method_ = "GET";
  std::string url_;
  sdk::rest::Header header_;
  Values query_params_;
  Values form_params_;
  std::map<std::string, std::vector<sdk::rest::File>> files_;
  std::variant<std::monostate, std::string, sdk::rest::Content, JsonText> body_;
  bool carries_credential_ = false;
};

/// A new GET request.
Request GetRequest(std::string url);
/// A new POST request.
Request PostRequest(std::string url);
/// A new PUT request.
Request PutRequest(std::string url);

}  // namespace sdk::rest
