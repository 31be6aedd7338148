/*
 * Collects the pieces of an HTTP request through chained setters and assembles them in Build.
 * Setters only store what they are given; streams are read, text is encoded and the method and
 * address are checked at build time. Files lead to a multipart body that includes the form fields,
 * form fields alone to a URL-encoded one, and only without either is the explicit body used. Build
 * works on copies of the headers and query, so the builder's own settings stay as they were and it
 * can build again.
 */
#include "sdk/rest/request.h"

#include <fstream>
#include <random>
#include <sstream>

#include "sdk/rest/credential.h"

namespace sdk::rest {
namespace {

// Backslash before every backslash and double quote, for the quoted names of a part.
std::string EscapeQuotes(std::string_view s) {
  std::string out;
  for (char c : s) {
    // The name a"b\c becomes a\"b\\c, so a quote inside it does not end the quoted string early.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string RandomBoundary() {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::random_device rd;
  std::string out;
  // Thirty random bytes give 60 hex digits, within the 70 characters MIME allows for a boundary. A
  // byte 0xAF adds "af".
  for (int i = 0; i < 30; ++i) {
    unsigned byte = rd() & 0xFF;
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 15]);
  }
  return out;
}

bool IsMethodToken(std::string_view m) {
  if (m.empty()) return false;
  for (char c : m) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Shared by all copies of a Content, so whichever copy is read first fills in the bytes or the
// error for the others.
struct Content::State {
  std::string bytes;
  std::shared_ptr<std::istream> stream;  // null once read
  base::Error error;
};

Content::Content(std::string bytes) : state_(std::make_shared<State>()) {
  state_->bytes = std::move(bytes);
}

Content::Content(std::shared_ptr<std::istream> stream) : state_(std::make_shared<State>()) {
  state_->stream = std::move(stream);
}

base::Result<std::string> Content::Bytes() const {
  // A default-constructed Content has no state and counts as empty.
  if (!state_) return std::string();
  // Only the first call reads, because a stream can't be relied on to give its bytes twice. Later
  // calls return the stored bytes or repeat the stored error.
  if (state_->stream) {
    std::ostringstream copy;
    copy << state_->stream->rdbuf();
    if (state_->stream->bad()) state_->error = base::Error::New("error reading request content");
    state_->bytes = std::move(copy).str();
    // Others may still hold the stream, so dropping this reference alone might leave the file
    // open.
    if (auto* file = dynamic_cast<std::ifstream*>(state_->stream.get())) file->close();
    state_->stream.reset();
  }
  if (!state_->error.ok()) return base::Fail(state_->error);
  return state_->bytes;
}

Request::Request(std::string url) : url_(std::move(url)) {}

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  header_.Add(name, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  header_.Set(name, std::move(value));
  return *this;
}

Request& Request::Query(std::string name, std::string value) {
  query_params_[std::move(name)].push_back(std::move(value));
  return *this;
}

Request& Request::Field(std::string name, std::string value) {
  form_params_[std::move(name)].push_back(std::move(value));
  return *this;
}

// The parameter type is written in full because inside Request the plain name File means this
// method.
Request& Request::File(std::string field, sdk::rest::File file) {
  files_[std::move(field)].push_back(std::move(file));
  return *this;
}

Request& Request::Body(std::string bytes) {
  // The body holds one alternative at a time, so the last body set replaces an earlier one of
  // whatever kind.
  body_ = std::move(bytes);
  return *this;
}

Request& Request::Body(std::shared_ptr<std::istream> stream) {
  body_ = sdk::rest::Content(std::move(stream));
  return *this;
}

Request& Request::MarkCredential() {
  carries_credential_ = true;
  return *this;
}

base::Result<std::string> Request::BuildUrl() const {
  // Without added parameters the address is returned untouched, which keeps its query exactly as
  // the caller wrote it.
  if (url_.empty() || query_params_.empty()) return url_;
  auto u = Url::Parse(url_);
  if (!u) return base::Fail(u.error());
  Values query = ParseQuery(u->raw_query);
  for (const auto& [name, values] : query_params_) {
    auto& target = query[name];
    // Added values follow those already in the address: "?a=1" with Query("a", "2") keeps both, 1
    // before 2.
    target.insert(target.end(), values.begin(), values.end());
  }
  u->raw_query = EncodeValues(query);
  return u->String();
}

base::Error Request::BuildMultipart(std::string& body, sdk::rest::Header& header) const {
  const std::string boundary = RandomBoundary();
  bool first = true;
  auto begin_part = [&] {
    // The line break before a later delimiter belongs to the delimiter, not to the preceding part,
    // so part bytes stay exact. The first delimiter has nothing before it to separate.
    body += first ? "--" : "\r\n--";
    body += boundary + "\r\n";
    first = false;
  };
  for (const auto& [field, files] : files_) {
    for (const sdk::rest::File& f : files) {
      auto bytes = f.Content.Bytes();
      // On failure `body` may already hold earlier parts; Build then returns the error and drops
      // it.
      if (!bytes) return bytes.error();
      begin_part();
      body += "Content-Disposition: form-data; name=\"" + EscapeQuotes(field) + "\"; filename=\"" +
              EscapeQuotes(f.Name) + "\"\r\n";
      body +=
          "Content-Type: " + (f.Type.empty() ? std::string("application/octet-stream") : f.Type) +
          "\r\n\r\n";
      body += *bytes;
    }
  }
  for (const auto& [name, values] : form_params_) {
    for (const std::string& v : values) {
      begin_part();
      body += "Content-Disposition: form-data; name=\"" + EscapeQuotes(name) + "\"\r\n\r\n";
      body += v;
    }
  }
  body += (first ? "--" : "\r\n--") + boundary + "--\r\n";
  // Replaces a content type set by the caller, since the receiver needs this very boundary to
  // split the body.
  header.Set("Content-Type", "multipart/form-data; boundary=" + boundary);
  return {};
}

base::Result<HttpRequest> Request::Build() const {
  HttpRequest out;
  auto url = BuildUrl();
  if (!url) return base::Fail(url.error());
  out.url = std::move(*url);
  out.method = method_.empty() ? std::string("GET") : method_;

  // A copy, because the encodings below set Content-Type and this method must not change the
  // builder.
  sdk::rest::Header header = header_;
  if (!files_.empty()) {
    if (auto e = BuildMultipart(out.body, header); !e.ok()) return base::Fail(e);
  } else if (form_params_.empty()) {
    // If no body was set, none of these alternatives matches and the body stays empty.
    if (const auto* bytes = std::get_if<std::string>(&body_)) {
      out.body = *bytes;
    } else if (const auto* json = std::get_if<JsonText>(&body_)) {
      out.body = json->text;
    } else if (const auto* content = std::get_if<sdk::rest::Content>(&body_)) {
      auto bytes = content->Bytes();
      if (!bytes) return base::Fail(bytes.error());
      out.body = std::move(*bytes);
    }
  } else {
    out.body = EncodeValues(form_params_);
    header.Set("Content-Type", "application/x-www-form-urlencoded");
  }

  if (!IsMethodToken(out.method)) {
    return base::Fail("net/http: invalid method " + Quote(out.method));
  }
  // Parsed only to reject a bad address; the text sent is the one already built. This also covers
  // addresses that BuildUrl passed through unparsed.
  if (auto u = Url::Parse(out.url); !u) return base::Fail(u.error());
  out.header = std::move(header);
  // Form fields are known by name here, in a multipart body too.
  out.carries_credential = carries_credential_ || HasCredentialName(form_params_);
  return out;
}

Request GetRequest(std::string url) { return Request(std::move(url)); }
Request PostRequest(std::string url) { return Request(std::move(url)).Method("POST"); }
Request PutRequest(std::string url) { return Request(std::move(url)).Method("PUT"); }

}  // namespace sdk::rest
