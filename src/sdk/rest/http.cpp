/*
 * Supplies the parts of the transport layer that need no network: a default way to open a reply as
 * a stream, a helper that drains a stream, and the standard reason phrases. The default Open calls
 * Send, then wraps the finished reply in a stream that yields its body once. Code written for
 * streams therefore also works with a client that implements only Send.
 */
#include "sdk/rest/http.h"

#include <utility>

namespace sdk::rest {
namespace {

// A reply read whole, handed out as a stream of one piece.
class BufferedStream : public HttpStream {
 public:
  // The body moves out of the reply because Head() promises an empty one. The explicit clear is
  // needed since a moved-from string may hold anything.
  explicit BufferedStream(HttpResponse response) : response_(std::move(response)) {
    body_ = std::move(response_.body);
    response_.body.clear();
  }
  const HttpResponse& Head() const override { return response_; }
  std::string_view Next() override {
    // The second call returns an empty view, which marks the end. An empty body gives that mark on
    // the first call already.
    if (given_) return {};
    given_ = true;
    return body_;
  }
  base::Error Err() const override { return {}; }

 private:
  HttpResponse response_;
  std::string body_;
  bool given_ = false;
};

}  // namespace

// An empty chunk means either the end or a failure, so Err() is asked after the loop to tell them
// apart. On failure `body` keeps the bytes that arrived before it.
base::Error ReadBody(HttpStream& stream, std::string* body) {
  for (std::string_view chunk = stream.Next(); !chunk.empty(); chunk = stream.Next()) {
    if (body != nullptr) body->append(chunk);
  }
  return stream.Err();
}

base::Result<std::unique_ptr<HttpStream>> HttpClient::Open(const HttpRequest& request) {
  auto response = Send(request);
  // Only a failed exchange stops here; a reply with status 404 still becomes a stream.
  if (!response) return base::Fail(response.error());
  return std::make_unique<BufferedStream>(std::move(*response));
}

std::string HttpResponse::Status() const {
  // A code without a known phrase, with no text from the server, leaves a trailing blank: 299
  // gives "299 ".
  std::string text = status_text.empty() ? std::string(StatusText(status_code)) : status_text;
  return std::to_string(status_code) + " " + text;
}

std::string_view StatusText(int code) {
  static constexpr std::pair<int, std::string_view> kTexts[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {507, "Insufficient Storage"},
      {511, "Network Authentication Required"},
  };
  // The views point at string literals, so they stay valid for the whole run.
  for (const auto& [known, text] : kTexts) {
    if (known == code) return text;
  }
  return "";
}

}  // namespace sdk::rest
