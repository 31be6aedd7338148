#pragma once
// The REST client: sends a built request through an HttpClient and turns the reply into a
// decoded value or an error. Holders that decode JSON take a successful reply as it arrives, so a
// large reply is never held whole.

#include <string>
#include <string_view>

#include "base/error.h"
#include "json/codec.h"
#include "sdk/rest/header.h"
#include "sdk/rest/http.h"
#include "sdk/rest/request.h"

namespace sdk::rest {

/// Receives a reply body: the result of a successful reply or the content of an error reply.
class Sink {
 public:
  virtual ~Sink() = default;
  /// Takes the whole body; an error means it could not be taken (for example bad JSON).
  virtual base::Error Accept(std::string_view body) = 0;
};

/// A Sink that can also take a body while it arrives. A result holder that is one gets the body
/// of a successful reply streamed; other holders get it whole.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  /// Takes the body from `body` as it arrives; it need not read to the end.
  virtual base::Error Accept(json::Source& body) = 0;
};

/// The error of a successful reply that has no body to decode: "empty response body".
const base::Error& ErrEmptyResponseBody();

/// Decodes the first JSON value of a body, whole text or a json::Source as it arrives, into
/// `target`; nothing after it is read, and a body of white space only is ErrEmptyResponseBody().
template <class Body, class T>
base::Error DecodeBody(Body& body, T& target) {
  json::Reader reader(body);
  if (reader.AtEnd()) return ErrEmptyResponseBody();
  return json::Read(reader, target);
}

/// Decodes the first JSON value of the body into a record (DecodeBody).
template <class T>
class JSONSink : public Sink, public StreamSink {
 public:
  /// Decodes into `target`, which must outlive the sink.
  explicit JSONSink(T& target) : target_(target) {}
  /// Decodes the first JSON value of the body.
  base::Error Accept(std::string_view body) override { return DecodeBody(body, target_); }
  /// Decodes the first JSON value of the body as it arrives; reads nothing after it.
  base::Error Accept(json::Source& body) override { return DecodeBody(body, target_); }

 private:
  T& target_;
};

/// Copies the body as it is.
class BytesSink : public Sink {
 public:
  /// Copies into `target`, which must outlive the sink.
  explicit BytesSink(std::string& target) : target_(target) {}
  /// Copies the body.
  base::Error Accept(std::string_view body) override {
    target_.assign(body);
    return {};
  }

 private:
  std::string& target_;
};

/// The error of a successful reply whose body the result holder could not take (not JSON, a
/// member of the wrong type, ...); reads as the holder's error.
class UndecodableBody : public base::WrappedError {
 public:
  explicit UndecodableBody(base::Error cause) : WrappedError("", std::move(cause)) {}
};

/// The error of a reply whose status is not the one the caller asked for.
class StatusError : public base::ErrorDetail {
 public:
  StatusError(int status_code, std::string retry_after)
      : StatusCode(status_code), RetryAfter(std::move(retry_after)) {}
  /// "Error response from server. Status code: <status>".
  std::string Message() const override;

  int StatusCode;
  /// The reply's Retry-After header as sent; empty when it had none.
  std::string RetryAfter;
};

/// A StatusError: "Error response from server. Status code: <status>". Every text that reports
/// a refusing status starts with it.
base::Error UnexpectedStatus(int status, std::string retry_after = "");

/// The error of a reply outside 200 to 299 that was not decoded into an error holder.
class ErrorResponse : public StatusError {
 public:
  /// An error for a reply with this status, body and Retry-After header.
  ErrorResponse(int status_code, std::string body, std::string retry_after = "")
      : StatusError(status_code, std::move(retry_after)), Body(std::move(body)) {}
  /// UnexpectedStatus(StatusCode), then "; message: <body>".
  std::string Message() const override;

  /// The server's message: the whole reply body as received.
  std::string Body;
};

/// Sends requests with default headers and decodes replies.
class Client {
 public:
  /// The client to send with; null means DefaultHTTPClient().
  HttpClient* HTTPClient = nullptr;
  /// Headers added to every request that has no value for them.
  sdk::rest::Header DefaultHeader;

  /// Builds and sends `request`. A reply from 200 to 299 is decoded into `result` (when given);
  /// a reply outside that range is decoded into `error_holder` when it is given and the body is
  /// not empty, and the response is returned without error; otherwise it is an ErrorResponse.
  /// A successful reply that `result` cannot take is an UndecodableBody.
  /// When `result` is also a StreamSink, a successful reply is decoded as it arrives and the
  /// returned response has no body.
  base::Result<HttpResponse> Do(const Request& request, Sink* result, Sink* error_holder) const;
};

}  // namespace sdk::rest
