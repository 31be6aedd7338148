#include "sdk/rest/client.h"

#include "sdk/rest/curl_http_client.h"

namespace sdk::rest {

const base::Error& ErrEmptyResponseBody() {
  static const base::Error error = base::Error::New("empty response body");
  return error;
}

std::string StatusError::Message() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode);
}

base::Error UnexpectedStatus(int status, std::string retry_after) {
  return base::Error::Make<StatusError>(status, std::move(retry_after));
}

std::string ErrorResponse::Message() const { return StatusError::Message() + "; message: " + Body; }

namespace {

bool Successful(const HttpResponse& response) {
  return response.status_code >= 200 && response.status_code <= 299;
}

// The outcome of a reply outside 200 to 299, read whole.
base::Result<HttpResponse> Unsuccessful(HttpResponse response, Sink* error_holder) {
  if (!response.body.empty() && error_holder != nullptr &&
      error_holder->Accept(response.body).ok()) {
    return response;
  }
  std::string retry_after = response.header.Get("Retry-After");
  return base::Fail(base::Error::Make<ErrorResponse>(response.status_code, std::move(response.body),
                                                     std::move(retry_after)));
}

// Sends with the body of a successful reply decoded as it arrives.
base::Result<HttpResponse> Stream(HttpClient& http, const HttpRequest& request, StreamSink& result,
                                  Sink* error_holder) {
  auto opened = http.Open(request);
  if (!opened) return base::Fail(opened.error());
  HttpStream& stream = **opened;
  HttpResponse response = stream.Head();
  if (!Successful(response)) {
    if (auto e = ReadBody(stream, &response.body); !e.ok()) return base::Fail(e);
    return Unsuccessful(std::move(response), error_holder);
  }
  if (auto e = result.Accept(stream); !e.ok()) {
    // A body cut short fails to decode; the transport's reason is the one to give.
    if (auto cut = stream.Err(); !cut.ok()) return base::Fail(cut);
    return base::Fail(base::Error::Make<UndecodableBody>(std::move(e)));
  }
  // The rest is not decoded, but received to the end: a reply that breaks off is still an
  // error, and a connection read to the end can serve the next request.
  if (auto e = ReadBody(stream, nullptr); !e.ok()) return base::Fail(e);
  return response;
}

}  // namespace

base::Result<HttpResponse> Client::Do(const Request& request, Sink* result,
                                      Sink* error_holder) const {
  auto built = request.Build();
  if (!built) return base::Fail(built.error());
  HttpRequest& req = *built;

  for (const Header::Field& f : DefaultHeader.fields()) {
    if (!req.header.Get(f.name).empty()) continue;
    for (const std::string& v : f.values) req.header.Add(f.name, v);
  }
  if (req.header.Get("Accept").empty()) req.header.Set("Accept", "application/json");
  if (req.header.Get("Content-Type").empty()) req.header.Set("Content-Type", "application/json");

  HttpClient& http = HTTPClient != nullptr ? *HTTPClient : DefaultHTTPClient();
  if (auto* streaming = dynamic_cast<StreamSink*>(result)) {
    return Stream(http, req, *streaming, error_holder);
  }
  auto response = http.Send(req);
  if (!response) return base::Fail(response.error());

  if (!Successful(*response)) return Unsuccessful(std::move(*response), error_holder);
  if (result != nullptr) {
    if (auto e = result->Accept(response->body); !e.ok()) {
      return base::Fail(base::Error::Make<UndecodableBody>(std::move(e)));
    }
  }
  return response;
}

}  // namespace sdk::rest
