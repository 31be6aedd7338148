/*
 * Turns a catalog search into the text sent after "?". Query collects keywords and filters and
 * joins them into one string, with PlainText writing each filter value. SearchText puts that
 * string and the sort key among the fixed parameters, passing both through the caller's escape
 * function. The two escape functions share one byte-wise encoder and differ only in the
 * punctuation they keep.
 */
#include "plugin/resources/query.h"

#include <utf8proc.h>

#include "base/strings.h"
#include "json/writer.h"

namespace plugin::resources {
namespace {

bool IsSpace(utf8proc_int32_t c) { return base::IsUnicodeSpace(static_cast<char32_t>(c)); }

// `s` without leading and trailing white space.
std::string TrimSpace(std::string_view s) {
  auto bytes = [](std::string_view v) {
    return reinterpret_cast<const utf8proc_uint8_t*>(v.data());
  };
  // Leading.
  while (!s.empty()) {
    // utf8proc_iterate returns a length of zero or less for bytes that are not valid UTF-8;
    // trimming stops there and leaves them in place.
    utf8proc_int32_t c = -1;
    auto n = utf8proc_iterate(bytes(s), static_cast<utf8proc_ssize_t>(s.size()), &c);
    if (n <= 0 || !IsSpace(c)) break;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
  // Trailing: step back to the start of the last character.
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    // Steps back over continuation bytes (10xxxxxx), at most three, since a UTF-8 character has at
    // most four bytes. For E3 80 80, a wide blank, `start` moves back two bytes to E3.
    while (start > 0 && s.size() - start < 4 &&
           (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
      --start;
    }
    std::string_view last = s.substr(start);
    utf8proc_int32_t c = -1;
    auto n = utf8proc_iterate(bytes(last), static_cast<utf8proc_ssize_t>(last.size()), &c);
    // The decoded length must cover all of `last`; otherwise the tail is malformed and stays.
    if (n != static_cast<utf8proc_ssize_t>(last.size()) || !IsSpace(c)) break;
    s.remove_suffix(last.size());
  }
  return std::string(s);
}

// `text` with every byte outside letters, digits and `kept` written as "%XX".
std::string PercentEncoded(std::string_view text, std::string_view kept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        kept.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      // High four bits first, then the low four: "/" is 0x2F and becomes "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

Query& Query::Keyword(std::string keyword) {
  keywords_.push_back(std::move(keyword));
  return *this;
}

Query& Query::Filter(std::string key, json::Any value) {
  filter_.push_back(SingleQuery{std::move(key), std::move(value)});
  return *this;
}

std::string Query::String() const {
  std::string text;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (i > 0) text += ' ';
    text += keywords_[i];
  }
  // Each filter brings its own leading blank. With no keywords, a filter kind:x gives " kind:x",
  // and the trim removes that blank.
  for (const SingleQuery& f : filter_) text += " " + f.Key + ":" + PlainText(f.Value);
  return text.empty() ? text : TrimSpace(text);
}

std::string PlainText(const json::Any& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Tested before is_number, which holds for integers too; a detour through double would lose
  // digits of large values.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return json::FormatDouble(value.get<double>());
  std::string out;
  json::Writer(out, json::Style{.indent = 0, .escape_html = false}).Any(value);
  return out;
}

std::string SearchText(const SearchOption& options, bool global, ValueEscape escape) {
  auto value = [escape](const std::string& text) { return escape ? escape(text) : text; };
  std::string text = "catalog=true&include=true";
  text += std::string("&descending=") + (options.Desending ? "true" : "false");
  text += std::string("&global=") + (global ? "true" : "false");
  // A query that is set but empty still sends "&q=", whereas an empty sort key drops its
  // parameter.
  if (options.Query) text += "&q=" + value(options.Query->String());
  if (!options.SortBy.empty()) text += "&sort-by=" + value(options.SortBy);
  return text;
}

// "%" is not kept, so text that is already escaped is escaped again: "%20" becomes "%2520".
std::string EscapePathSegment(std::string_view text) { return PercentEncoded(text, "-_.~$&+:=@"); }

std::string EscapeSearchValue(std::string_view text) { return PercentEncoded(text, "-_.~$:@"); }

}  // namespace plugin::resources
