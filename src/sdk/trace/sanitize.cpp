#include "sdk/trace/sanitize.h"

#include <re2/re2.h>

#include <array>

namespace sdk::trace {
namespace {

// The rules are matched byte-wise (Latin-1), so that bytes which are not valid UTF-8 inside a
// secret still count as ordinary characters and are hidden with the rest of it.
const RE2& Compile(const char* pattern) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_log_errors(false);
  return *new RE2(pattern, options);
}

struct Rule {
  const RE2& pattern;
  std::string rewrite;
};

const std::array<Rule, 4>& Rules() {
  static const auto* const rules = [] {
    const std::string marker(kPrivateDataPlaceholder);
    return new std::array<Rule, 4>{{
        // Header lines: keep the name, hide the rest of the line.
        {Compile("(?m)^(Authorization|X-Auth\\S*): .*"), "\\1: " + marker},
        // Form and query parameters, up to the next "&" or the end of the text.
        {Compile("(?i)(password|token|apikey|passcode)=[^&]*(&|$)"), "\\1=" + marker + "\\2"},
        // JSON text members: first the whole JSON string, escapes and commas included, then, for
        // text that is not quite JSON, up to the last quote before the next comma.
        {Compile("(?i)\"([^\"]*(password|token|apikey)[^\"_]*)\":\\s*\"(?:[^\"\\\\]|\\\\.)*\""),
         "\"\\1\":\"" + marker + "\""},
        {Compile("(?i)\"([^\"]*(password|token|apikey)[^\"_]*)\":\\s*\"[^\\,]*\""),
         "\"\\1\":\"" + marker + "\""},
    }};
  }();
  return *rules;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string result(text);
  for (const Rule& rule : Rules()) RE2::GlobalReplace(&result, rule.pattern, rule.rewrite);
  return result;
}

}  // namespace sdk::trace
