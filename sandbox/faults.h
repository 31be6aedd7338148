#pragma once
// Injected faults: rules that make the sandbox answer some requests with an error status, late,
// cut off or trickling, so that scripts can be tried against slow, throttling or failing
// services. A rule in its compact text form:
//
//   METHOD PATH ACTION... [times=N]      e.g. "GET ^/api/v1-beta/catalogs status=503 times=3"
//
// METHOD is an HTTP method or "*", PATH an RE2 expression searched in the request path, and the
// actions are status=CODE [retry-after=S], delay=MS, cut=BYTES and trickle=BYTES/MS (see
// sandbox/README.md).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace re2 {
class RE2;
}

namespace sandbox {

/// A reply body sent `bytes` at a time, `every` apart.
struct Trickle {
  std::size_t bytes = 1;
  std::chrono::milliseconds every{0};
};

/// What a rule does to the reply of a request it applies to.
struct FaultAction {
  int status = 0;                      ///< the status answered instead of the real reply; 0: none
  std::optional<int> retry_after;      ///< seconds, sent as Retry-After with `status`
  std::chrono::milliseconds delay{0};  ///< waited before the reply
  std::optional<std::size_t> cut;      ///< body bytes sent before the connection closes
  std::optional<Trickle> trickle;      ///< the body sent in pieces
};

/// One rule: which requests, what happens to their replies, and how often.
struct FaultRule {
  std::string method;  ///< "GET", "POST", ... or "*" for any
  std::string path;    ///< the expression as given
  std::shared_ptr<const re2::RE2> pattern;
  FaultAction action;
  std::optional<int64_t> times;  ///< the number of requests it applies to; none: every one
  std::optional<int64_t> left;   ///< uses left of `times`; none: unlimited

  /// Whether the rule covers a request (path as sent, without the query); uses are not counted.
  bool Matches(std::string_view method, std::string_view path) const;
  /// The compact text form, fields in a fixed order: parsing it gives the same rule.
  std::string Text() const;
  /// The fields as a JSON object ("method", "path", then the actions given, "times"), with
  /// "text" (the compact form) and "left" (null when unlimited).
  nlohmann::ordered_json ToJSON() const;
};

/// Parses the compact text form. The error names the rule and what is wrong with it.
base::Result<FaultRule> ParseFaultRule(std::string_view text);
/// Parses the JSON object form: the fields of the text form as members, numbers as JSON
/// numbers, "method", "path" and "trickle" ("BYTES/MS") as strings. The error names the rule.
base::Result<FaultRule> FaultRuleFromJSON(const nlohmann::json& object);

/// Rules in the order they were added. Not thread-safe: the server keeps it under its lock.
class FaultList {
 public:
  /// Adds `rule` after the others.
  void Add(FaultRule rule);
  /// Removes every rule.
  void Clear();
  /// True when there is no rule at all (used up ones count).
  bool empty() const { return rules_.empty(); }
  /// The rules with their uses left.
  const std::vector<FaultRule>& rules() const { return rules_; }
  /// The action of the first rule that matches the request and has uses left, counting one
  /// use; none when no rule applies.
  std::optional<FaultAction> Take(std::string_view method, std::string_view path);

 private:
  std::vector<FaultRule> rules_;
};

}  // namespace sandbox
