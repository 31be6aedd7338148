/*
 * Sorts a failed exchange into retry or give up from the details its error carries. A transfer
 * failure is looked for first and settles the answer; only without one does the reply status
 * decide, and then the Retry-After text is parsed into a wait.
 */
#include "sdk/rest/retryable.h"

#include <ctime>
#include <string>

#include "base/strings.h"
#include "sdk/rest/client.h"
#include "sdk/rest/http.h"

namespace sdk::rest {

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, int64_t now) {
  value = base::TrimSpace(value);
  if (value.empty()) return std::nullopt;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    // Ten or more digits are capped here, so std::stoll below never meets a number too large for
    // it, which would throw.
    if (value.size() > 9) return std::chrono::seconds(999999999);
    return std::chrono::seconds(std::stoll(std::string(value)));
  }
  std::tm tm{};
  const std::string text(value);
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (end == nullptr || *end != '\0') return std::nullopt;
  const int64_t at = timegm(&tm);
  // With now = 100, a date at 130 gives 30 and one at 90 gives 0, which still means a wait was
  // asked for.
  return std::chrono::seconds(at > now ? at - now : 0);
}

std::optional<Retryable> RetryableFailure(const base::Error& err, int64_t now) {
  if (const auto* transfer = base::FindDetail<TransferError>(err)) {
    if (transfer->Connection()) return Retryable{};
    return std::nullopt;
  }
  const auto* status = base::FindDetail<StatusError>(err);
  if (status == nullptr) return std::nullopt;
  switch (status->StatusCode) {
    case 429:
    case 502:
    case 503:
    case 504:
      return Retryable{.retry_after = ParseRetryAfter(status->RetryAfter, now)};
    default:
      return std::nullopt;
  }
}

}  // namespace sdk::rest
