#pragma once
// Which failed exchanges are worth sending again, and how long the service asked to wait first.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace sdk::rest {

/// A failure that trying again may mend.
struct Retryable {
  /// The wait the service asked for with Retry-After, when it asked.
  std::optional<std::chrono::seconds> retry_after;
};

/// For a connection failure (TransferError::Connection) or a reply with status 429, 502, 503 or
/// 504, also under wrapping words (Error::Wrap): what to wait before trying again; nullopt for
/// every other error. `now` (seconds since 1970) turns a Retry-After date into a wait.
std::optional<Retryable> RetryableFailure(const base::Error& err, int64_t now);

/// A Retry-After value as a wait: whole seconds, or an HTTP date ("Sun, 06 Nov 1994 08:49:37
/// GMT") less `now`, never below zero; nullopt for anything else.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value, int64_t now);

}  // namespace sdk::rest
