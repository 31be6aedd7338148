/*
 * Turns the text of a request into values that handlers can test, and builds small JSON replies.
 * ParseQuery splits a query string and decodes each half into a map of the kind Request::Query
 * reads, while SplitPath yields the segments that MatchPath compares with a pattern. Nothing here
 * keeps state between calls, and lookups that find nothing give an empty string.
 */
#include "sandbox/exchange.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Never fails: a "%" without two hex digits after it is copied as it stands, so "100%" stays
// "100%", while "x%20y" becomes "x y".
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (Lower(key) == Lower(name)) return value;
  }
  return "";
}

std::string Request::Query(std::string_view name) const {
  auto it = query.find(std::string(name));
  return it == query.end() ? std::string() : it->second;
}

Reply MessageReply(int status, std::string_view message) {
  nlohmann::json body = {{"message", std::string(message)}};
  return Reply{status, body.dump()};
}

Reply NotFound(std::string_view what, std::string_view id) {
  return MessageReply(404, std::string(what) + " " + std::string(id) + " not found");
}

std::map<std::string, std::string> ParseQuery(std::string_view text) {
  std::map<std::string, std::string> values;
  while (!text.empty()) {
    std::size_t amp = text.find('&');
    std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    // Decoding comes after the splits at "&" and "=", so an encoded "%26" or "%3D" stays part of
    // its name or value.
    std::string key = Decode(pair.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
    values.insert_or_assign(std::move(key), std::move(value));
  }
  return values;
}

std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing "/" yields a last empty segment: "/a/" gives "",
  // "a", "". Both ends are then trimmed, but inner empty segments stay, as in "/a//b".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    segments.emplace_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!segments.empty() && segments.front().empty()) segments.erase(segments.begin());
  if (!segments.empty() && segments.back().empty()) segments.pop_back();
  return segments;
}

bool MatchPath(const std::vector<std::string>& segments,
               std::initializer_list<std::string_view> pattern,
               std::vector<std::string>& captures) {
  if (segments.size() != pattern.size()) return false;
  // Collected apart so that `captures` keeps its old content when a later segment fails to match.
  std::vector<std::string> found;
  std::size_t i = 0;
  for (std::string_view part : pattern) {
    if (part == "*") {
      found.push_back(segments[i]);
    } else if (segments[i] != part) {
      return false;
    }
    ++i;
  }
  captures = std::move(found);
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace sandbox
