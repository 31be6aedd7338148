#pragma once
// The transport seam of the REST layer: a fully built HTTP request, the reply read whole or as it
// arrives, and the abstract client that exchanges one for the other.

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/reader.h"
#include "sdk/rest/header.h"

namespace sdk::rest {

/// A request ready to send: method, absolute address, headers in order, and the body bytes.
struct HttpRequest {
  std::string method = "GET";  ///< HTTP method
  std::string url;             ///< absolute address with the query
  Header header;               ///< headers in the order they are sent
  std::string body;            ///< body bytes; empty for none
  /// The body or query carries a credential (a token request, say): a redirect never takes
  /// it to another origin. Forms and queries with credential-named fields count as well
  /// without the mark (see CarriesCredential).
  bool carries_credential = false;
};

/// The error of an exchange that ended without a whole reply.
class TransferError : public base::ErrorDetail {
 public:
  TransferError(std::string message, bool connection)
      : message_(std::move(message)), connection_(connection) {}
  std::string Message() const override { return message_; }
  /// The service could not be reached, or the connection failed or stalled mid-way: trying
  /// again may succeed. False for refusals that stay (an untrusted certificate, a reply too
  /// large, a reply the reader refused).
  bool Connection() const { return connection_; }

 private:
  std::string message_;
  bool connection_;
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

/// A reply whose status and headers are known and whose body is read as it arrives, chunk by
/// chunk, so that it can be decoded without being held whole.
class HttpStream : public json::Source {
 public:
  /// The status, protocol and headers; the body stays empty.
  virtual const HttpResponse& Head() const = 0;
  /// The next piece of the body, valid until the next call; empty at the end of the body and
  /// after a transport failure (see Err).
  std::string_view Next() override = 0;
  /// The transport failure that ended the body early; empty while all is well.
  virtual base::Error Err() const = 0;
};

/// Reads the rest of a streamed body, appending it to `body` when given (else dropping it); the
/// transport failure when the body did not arrive whole.
base::Error ReadBody(HttpStream& stream, std::string* body);

/// Sends requests. A transport failure (no reply read) is an error; any reply, whatever its
/// status, is a response.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Sends the request and reads the whole reply.
  virtual base::Result<HttpResponse> Send(const HttpRequest& request) = 0;
  /// Sends the request and returns once the reply's headers are known, with its body still to
  /// read. The stream must be dropped before the client sends again. This default reads the
  /// whole reply with Send and hands out its body in one piece.
  virtual base::Result<std::unique_ptr<HttpStream>> Open(const HttpRequest& request);
};

/// The standard reason phrase of a status code ("Not Found"), or "" for an unknown code.
std::string_view StatusText(int code);

}  // namespace sdk::rest
