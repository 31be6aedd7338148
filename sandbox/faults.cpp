/*
 * Reads fault rules from text or JSON, writes them back in both forms, and picks the action that
 * applies to a request. Both parsers feed one Builder, so ranges, duplicates and combinations are
 * judged alike whichever form a rule came in; Method and Path must both have succeeded before
 * Finish hands the rule out. FaultList then holds the finished rules, and Take walks them in
 * order, using up the `left` counter that the "times" field set. Applying the action to a reply is
 * left to the caller.
 */
#include "sandbox/faults.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/strings.h"

namespace sandbox {
namespace {

// The spellings stored in a rule. Builder::Method maps any letter case to one of these, which lets
// FaultRule::Matches compare exactly.
constexpr std::array<std::string_view, 7> kMethods = {"GET",   "HEAD",   "POST",   "PUT",
                                                      "PATCH", "DELETE", "OPTIONS"};
// The action fields and times, as the text form and the JSON form name them.
constexpr std::array<std::string_view, 6> kFields = {"status", "retry-after", "delay",
                                                     "cut",    "trickle",     "times"};

bool IsField(std::string_view key) {
  return std::find(kFields.begin(), kFields.end(), key) != kFields.end();
}

base::Error UnknownField(std::string_view key) {
  return base::Error::New("unknown field \"" + std::string(key) +
                          "\" (give status, retry-after, delay, cut, trickle or times)");
}

// A whole decimal number within [min, max].
std::optional<int64_t> Number(std::string_view text, int64_t min, int64_t max) {
  // The longest bound in use, 1000000000000, has 13 digits. Refusing longer text keeps the sum
  // below far from overflowing int64_t, but also refuses a small number padded with zeros to 14
  // digits.
  if (text.empty() || text.size() > 13) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    // Signs, blanks and decimal points fail here too, so "-5" and "1.5" are not numbers.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

// A number field's value, or the reason it is refused.
base::Result<int64_t> NumberField(std::string_view key, std::string_view value, int64_t min,
                                  int64_t max, std::string_view what) {
  if (auto n = Number(value, min, max)) return *n;
  return base::Fail(std::string(key) + " must be " + std::string(what) + " from " +
                    std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                    std::string(value) + "\"");
}

// Fills a rule field by field, for both forms, and checks the whole at the end.
class Builder {
 public:
  base::Error Method(std::string_view text) {
    if (text == "*") rule_.method = "*";
    for (std::string_view known : kMethods) {
      // "get" is stored as "GET". For "*" no entry matches and the value set above stays.
      if (base::EqualFold(text, known)) rule_.method = known;
    }
    if (rule_.method.empty()) {
      return base::Error::New("unknown method \"" + std::string(text) +
                              "\" (give GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS or *)");
    }
    return {};
  }

  base::Error Path(std::string_view text) {
    if (text.empty()) return base::Error::New("the path expression is empty");
    // The text form splits rules at blanks, so an expression holding one could not be read back
    // from FaultRule::Text. The JSON form could deliver such an expression, hence the check here
    // and not in the text parser.
    if (text.find_first_of(" \t") != std::string_view::npos) {
      return base::Error::New("the path expression holds a blank (write \\s or \\x20)");
    }
    RE2::Options options;
    // Keeps RE2 from logging a bad expression itself; the reason goes back to the caller through
    // pattern->error() instead.
    options.set_log_errors(false);
    auto pattern = std::make_shared<const RE2>(re2::StringPiece(text.data(), text.size()), options);
    if (!pattern->ok()) {
      return base::Error::New("bad path expression \"" + std::string(text) +
                              "\": " + pattern->error());
    }
    rule_.path = std::string(text);
    // The compiled expression is shared and const, so copies of a rule reuse it instead of
    // compiling it again.
    rule_.pattern = std::move(pattern);
    return {};
  }

  base::Error Field(std::string_view key, std::string_view value) {
    if (!IsField(key)) return UnknownField(key);
    // A repeated field is refused rather than letting the last one win: "status=500 status=503" is
    // an error.
    for (const std::string& seen : seen_) {
      if (seen == key) return base::Error::New(std::string(key) + " is given twice");
    }
    seen_.emplace_back(key);
    FaultAction& action = rule_.action;
    if (key == "status") {
      auto n = NumberField(key, value, 100, 599, "an HTTP status");
      if (!n) return n.error();
      action.status = static_cast<int>(*n);
    } else if (key == "retry-after") {
      auto n = NumberField(key, value, 0, 86400, "a number of seconds");
      if (!n) return n.error();
      action.retry_after = static_cast<int>(*n);
    } else if (key == "delay") {
      auto n = NumberField(key, value, 1, 3600000, "a number of milliseconds");
      if (!n) return n.error();
      action.delay = std::chrono::milliseconds(*n);
    } else if (key == "cut") {
      auto n = NumberField(key, value, 0, 1000000000000, "a number of bytes");
      if (!n) return n.error();
      action.cut = static_cast<std::size_t>(*n);
    } else if (key == "trickle") {
      // "1024/50" gives 1024 bytes every 50 ms. Without a slash `every` stays empty and the value
      // is refused; with two, as in "10/5/2", the second part is "5/2", which Number refuses.
      std::size_t slash = value.find('/');
      auto bytes = Number(value.substr(0, slash), 1, 1000000000);
      auto every = slash == std::string_view::npos ? std::nullopt
                                                   : Number(value.substr(slash + 1), 0, 3600000);
      if (!bytes || !every) {
        return base::Error::New(
            "trickle must be BYTES/MS (bytes from 1 to 1000000000, "
            "milliseconds from 0 to 3600000), not \"" +
            std::string(value) + "\"");
      }
      action.trickle = Trickle{static_cast<std::size_t>(*bytes), std::chrono::milliseconds(*every)};
    } else {  // times
      auto n = NumberField(key, value, 1, 1000000000, "a number of requests");
      if (!n) return n.error();
      // Both start equal; FaultList::Take lowers only `left`, so `times` keeps the number the rule
      // was given.
      rule_.times = rule_.left = *n;
    }
    return {};
  }

  // Checks what single fields cannot show, so it must run after the last Field call. It moves the
  // rule out, which is why it can be called only on an expiring builder.
  base::Result<FaultRule> Finish() && {
    const FaultAction& action = rule_.action;
    // Counts the actions that shape the reply itself, of which one at most is allowed. "status=503
    // cut=0" counts 2 and is refused, since a cut of 0 bytes is still a cut. A delay is not
    // counted: it may stand alone or go with any of the three.
    int replies = (action.status != 0) + action.cut.has_value() + action.trickle.has_value();
    if (replies == 0 && action.delay.count() == 0) {
      return base::Fail("no action: give status, delay, cut or trickle");
    }
    if (replies > 1) return base::Fail("status, cut and trickle exclude each other");
    if (action.retry_after && action.status == 0) return base::Fail("retry-after needs a status");
    return std::move(rule_);
  }

 private:
  FaultRule rule_;
  std::vector<std::string> seen_;
};

// The reason a rule is refused, naming the rule.
base::Error Named(const std::string& rule, const std::string& reason) {
  return base::Error::New("bad fault rule " + rule + ": " + reason);
}

// The fields of `rule` that are set, in the order of kFields: numbers, and trickle as "B/MS".
std::vector<std::pair<std::string_view, nlohmann::ordered_json>> Fields(const FaultRule& rule) {
  const FaultAction& action = rule.action;
  std::vector<std::pair<std::string_view, nlohmann::ordered_json>> fields;
  if (action.status != 0) fields.emplace_back("status", action.status);
  // Tested for presence and not for zero, because "retry-after=0" is valid and must show up again.
  // Status and delay can use 0 as "not set", as Field accepts neither below 1.
  if (action.retry_after) fields.emplace_back("retry-after", *action.retry_after);
  if (action.delay.count() > 0) fields.emplace_back("delay", action.delay.count());
  if (action.cut) fields.emplace_back("cut", *action.cut);
  if (action.trickle) {
    fields.emplace_back("trickle", std::to_string(action.trickle->bytes) + "/" +
                                       std::to_string(action.trickle->every.count()));
  }
  if (rule.times) fields.emplace_back("times", *rule.times);
  return fields;
}

}  // namespace

bool FaultRule::Matches(std::string_view request_method, std::string_view request_path) const {
  if (method != "*" && method != request_method) return false;
  // The expression may match anywhere in the path: "/catalogs" also covers "/api/catalogs/7"
  // unless it is anchored with "^" or "$". `pattern` is dereferenced unchecked, so a rule has to
  // come from a parser or have it set by hand.
  return RE2::PartialMatch(re2::StringPiece(request_path.data(), request_path.size()), *pattern);
}

std::string FaultRule::Text() const {
  std::string text = method + " " + path;
  for (const auto& [key, value] : Fields(*this)) {
    // dump() would put quotes around the trickle string, giving trickle="1024/50", which the
    // parser refuses; strings are therefore written bare.
    text += " " + std::string(key) + "=" +
            (value.is_string() ? value.get<std::string>() : value.dump());
  }
  return text;
}

nlohmann::ordered_json FaultRule::ToJSON() const {
  nlohmann::ordered_json out = {{"text", Text()}, {"method", method}, {"path", path}};
  for (auto& [key, value] : Fields(*this)) out[std::string(key)] = std::move(value);
  // Shows the uses that remain, next to "times" with the original number. "left" and "text" are
  // not in kFields, so FaultRuleFromJSON takes neither as input.
  out["left"] = left ? nlohmann::ordered_json(*left) : nlohmann::ordered_json(nullptr);
  return out;
}

base::Result<FaultRule> ParseFaultRule(std::string_view text) {
  std::vector<std::string_view> words;
  // Cuts the text into words at runs of blanks and tabs. The search for the next word start
  // returns npos at the end of the text, which also ends the loop for empty or all-blank input.
  for (std::size_t at = 0; (at = text.find_first_not_of(" \t", at)) != std::string_view::npos;) {
    std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  const std::string name = "\"" + std::string(text) + "\"";
  auto fail = [&](const std::string& reason) { return base::Fail(Named(name, reason)); };
  if (words.empty()) return fail("give METHOD PATH ACTION...");
  if (words.size() == 1) return fail("no path expression after the method");
  Builder builder;
  if (auto e = builder.Method(words[0]); !e.ok()) return fail(e.message());
  if (auto e = builder.Path(words[1]); !e.ok()) return fail(e.message());
  for (std::size_t i = 2; i < words.size(); ++i) {
    std::size_t eq = words[i].find('=');
    if (eq == std::string_view::npos) {
      return fail("\"" + std::string(words[i]) + "\" is not FIELD=VALUE");
    }
    // Splits at the first "=", so a second one becomes part of the value and fails the number
    // check.
    if (auto e = builder.Field(words[i].substr(0, eq), words[i].substr(eq + 1)); !e.ok()) {
      return fail(e.message());
    }
  }
  // A rule with only METHOD and PATH gets this far and is refused here for having no action.
  auto rule = std::move(builder).Finish();
  if (!rule) return fail(rule.error().message());
  return rule;
}

base::Result<FaultRule> FaultRuleFromJSON(const nlohmann::json& object) {
  const std::string name = object.dump();
  auto fail = [&](const std::string& reason) { return base::Fail(Named(name, reason)); };
  if (!object.is_object()) return fail("a rule in JSON is an object");
  // Checked up front because the loop below only sees members that exist; without this a rule
  // could be finished with no method or no compiled expression.
  for (const char* required : {"method", "path"}) {
    if (!object.contains(required)) return fail(std::string("no \"") + required + "\"");
  }
  Builder builder;
  // The members arrive in the object's own order, not that of the text form. This does no harm, as
  // Field looks at one field at a time and Finish judges the combination.
  for (const auto& [key, value] : object.items()) {
    base::Error e;
    if (key == "method" || key == "path") {
      if (!value.is_string()) return fail("\"" + key + "\" must be a string");
      e = key == "method" ? builder.Method(value.get<std::string>())
                          : builder.Path(value.get<std::string>());
    } else if (!IsField(key)) {
      e = UnknownField(key);
    } else if (key == "trickle") {
      if (!value.is_string()) return fail("\"trickle\" must be a string \"BYTES/MS\"");
      e = builder.Field(key, value.get<std::string>());
    } else {
      if (!value.is_number_integer()) return fail("\"" + key + "\" must be a whole number");
      // The number goes back to text so that the same range checks apply. -5 passes the integer
      // test above and is then refused by Number for its sign, while 3.0 already fails as not
      // whole.
      e = builder.Field(key, value.dump());
    }
    if (!e.ok()) return fail(e.message());
  }
  auto rule = std::move(builder).Finish();
  if (!rule) return fail(rule.error().message());
  return rule;
}

void FaultList::Add(FaultRule rule) { rules_.push_back(std::move(rule)); }

void FaultList::Clear() { rules_.clear(); }

std::optional<FaultAction> FaultList::Take(std::string_view method, std::string_view path) {
  for (FaultRule& rule : rules_) {
    // Used up rules are skipped but stay in the list, so a later rule can take over. With "* /
    // status=503 times=2" before "* / delay=100", the first two requests get the 503 and the third
    // gets the delay.
    if ((rule.left && *rule.left == 0) || !rule.Matches(method, path)) continue;
    if (rule.left) --*rule.left;
    return rule.action;
  }
  return std::nullopt;
}

}  // namespace sandbox
