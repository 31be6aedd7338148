/*
 * Renders the first line and the headers of a request or a reply as text for a trace, leaving the
 * body out. Both entry points write their own first line, pass the headers to one shared helper
 * and close with an empty line. The helper sorts by name, so dumps compare well whatever order the
 * headers were set in, and flattens each value before writing it.
 */
#include "sdk/rest/dump.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "sdk/rest/url.h"

namespace sdk::rest {
namespace {

// A header value on one line: line breaks become blanks, surrounding blanks are dropped, so a
// value cannot forge further lines in the trace.
std::string OneLine(std::string_view value) {
  // Each break character becomes one blank, so " a\r\nb " turns into "a  b" with two blanks
  // inside.
  std::string out(value);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  auto first = std::find_if_not(out.begin(), out.end(), blank);
  auto last = std::find_if_not(out.rbegin(), out.rend(), blank).base();
  // In a value of blanks alone, first stops at the end and last at the beginning; the comparison
  // turns that crossed range into an empty string.
  return first < last ? std::string(first, last) : std::string();
}

// Header lines sorted by name, leaving out the names in `skip`.
void AppendHeaders(std::string& out, const Header& header,
                   std::initializer_list<std::string_view> skip) {
  std::vector<const Header::Field*> fields;
  for (const Header::Field& f : header.fields()) {
    // Names are compared exactly, so `skip` must use the canonical spelling.
    if (std::find(skip.begin(), skip.end(), f.name) == skip.end()) fields.push_back(&f);
  }
  std::stable_sort(
      fields.begin(), fields.end(),
      [](const Header::Field* a, const Header::Field* b) { return a->name < b->name; });
  for (const Header::Field* f : fields) {
    for (const std::string& v : f->values) {
      out += f->name + ": " + OneLine(v) + "\r\n";
    }
  }
}

}  // namespace

base::Result<std::string> DumpRequest(const HttpRequest& request) {
  auto url = Url::Parse(request.url);
  if (!url) return base::Fail(url.error());
  std::string out = (request.method.empty() ? std::string("GET") : request.method) + " " +
                    url->RequestURI() + " HTTP/1.1\r\n";
  // The host comes from the parsed address, so a Host header of the request is skipped below to
  // avoid a second line.
  if (!url->host.empty()) out += "Host: " + url->host + "\r\n";
  AppendHeaders(out, request.header, {"Host", "Transfer-Encoding", "Trailer"});
  out += "\r\n";
  return out;
}

std::string DumpResponse(const HttpResponse& response) {
  std::string protocol = response.protocol.empty() ? std::string("HTTP/1.1") : response.protocol;
  char code[8];
  std::snprintf(code, sizeof code, "%03d", response.status_code);
  std::string text = response.status_text.empty() ? std::string(StatusText(response.status_code))
                                                  : response.status_text;
  std::string out = protocol + " " + code + " " + text + "\r\n";
  AppendHeaders(out, response.header, {});
  out += "\r\n";
  return out;
}

}  // namespace sdk::rest
