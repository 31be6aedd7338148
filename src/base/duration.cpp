#include "base/duration.h"

#include <cstdint>

namespace base {
namespace {

// Longer waits are a typing mistake rather than a plan; the limit also keeps the sums small.
constexpr int64_t kMaxSeconds = int64_t{366} * 24 * 3600;

}  // namespace

std::optional<std::chrono::seconds> ParseDuration(std::string_view text) {
  if (text.empty()) return std::nullopt;
  constexpr struct {
    char unit;
    int64_t seconds;
  } kUnits[] = {{'h', 3600}, {'m', 60}, {'s', 1}};
  int64_t total = 0;
  std::size_t next_unit = 0;  // units must come in the order of kUnits
  std::size_t i = 0;
  while (i < text.size()) {
    int64_t number = 0;
    const std::size_t digits_start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      number = number * 10 + (text[i] - '0');
      if (number > kMaxSeconds) return std::nullopt;
    }
    if (i == digits_start) return std::nullopt;
    if (i == text.size()) {
      // A bare number: seconds, and only when it is the whole text.
      if (digits_start != 0) return std::nullopt;
      total = number;
      break;
    }
    const char unit = text[i++];
    while (next_unit < std::size(kUnits) && kUnits[next_unit].unit != unit) ++next_unit;
    if (next_unit == std::size(kUnits)) return std::nullopt;
    total += number * kUnits[next_unit++].seconds;
    if (total > kMaxSeconds) return std::nullopt;
  }
  return std::chrono::seconds(total);
}

std::string FormatDuration(std::chrono::seconds duration) {
  int64_t left = duration.count();
  if (left <= 0) return "0s";
  std::string text;
  const int64_t hours = left / 3600, minutes = left % 3600 / 60, seconds = left % 60;
  if (hours > 0) text += std::to_string(hours) + "h";
  if (minutes > 0) text += std::to_string(minutes) + "m";
  if (seconds > 0) text += std::to_string(seconds) + "s";
  return text;
}

}  // namespace base
