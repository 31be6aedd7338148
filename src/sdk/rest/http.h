#pragma once
// The transport seam of the REST layer: a fully built HTTP request, the reply read whole, and the
// abstract client that exchanges one for the other.

#include <string>
#include <string_view>

#include "base/error.h"
#include "sdk/rest/header.h"

namespace sdk::rest {

/// A request ready to send: method, absolute address, headers in order, and the body bytes.
struct HttpRequest {
  std::string method = "GET";  ///< HTTP method
  std::string url;             ///< absolute address with the query
  Header header;               ///< headers in the order they are sent
  std::string body;            ///< body bytes; empty for none
};

/// A reply with its body read whole.
struct HttpResponse {
  /// The HTTP status, e.g. 200.
  int status_code = 0;
  /// The reason phrase, e.g. "OK" (the standard text when the server sent none).
  std::string status_text;
  /// "HTTP/1.1", "HTTP/2.0", ...
  std::string protocol = "HTTP/1.1";
  /// Reply headers with canonical names, several values per name.
  Header header;
  /// The whole body, decompressed when the transport asked for compression.
  std::string body;

  /// "200 OK".
  std::string Status() const;
};

/// Sends requests. A transport failure (no reply read) is an error; any reply, whatever its
/// status, is a response.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Sends the request and reads the whole reply.
  virtual base::Result<HttpResponse> Send(const HttpRequest& request) = 0;
};

/// The standard reason phrase of a status code ("Not Found"), or "" for an unknown code.
std::string_view StatusText(int code);

}  // namespace sdk::rest
