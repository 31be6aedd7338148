#include "sdk/rest/client.h"

#include "sdk/rest/curl_http_client.h"

namespace sdk::rest {

const base::Error& ErrEmptyResponseBody() {
  static const base::Error error = base::Error::New("empty response body");
  return error;
}

std::string ErrorResponse::Message() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode) +
         "; message: " + Body;
}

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
  auto response = http.Send(req);
  if (!response) return base::Fail(response.error());

  if (response->status_code < 200 || response->status_code > 299) {
    if (!response->body.empty() && error_holder != nullptr &&
        error_holder->Accept(response->body).ok()) {
      return response;
    }
    return base::Fail(base::Error::Make<ErrorResponse>(response->status_code, response->body));
  }
  if (result != nullptr) {
    if (auto e = result->Accept(response->body); !e.ok()) return base::Fail(e);
  }
  return response;
}

}  // namespace sdk::rest
