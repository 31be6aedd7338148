/*
 * Reads a JSON number as whole seconds and stores it as a local timestamp; v is assigned only
 * after the checks have passed, so a failed read leaves it as it was.
 */
#include "sdk/rest/unix_time.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace sdk::rest {

base::Error ReadUnixTime(json::Reader& r, UnixTime& v, std::string_view key) {
  auto type = r.Peek();
  if (!type) return type.error();
  if (*type != json::Reader::Type::kNumber) {
    return json::detail::TypeError(*type, key, "integer seconds");
  }
  auto text = r.NumberText();
  if (!text) return text.error();
  int64_t seconds = 0;
  const char* end = text->data() + text->size();
  auto res = std::from_chars(text->data(), end, seconds);
  // Years 1 to 9999 only: the timestamp arithmetic would overflow far beyond them.
  constexpr int64_t kMin = -62135596800;  // 0001-01-01T00:00:00Z
  constexpr int64_t kMax = 253402300799;  // 9999-12-31T23:59:59Z
  // from_chars stops at the first character it cannot use: for 1.5 it stops at the point, res.ptr
  // differs from end, and the number is refused.
  if (res.ec != std::errc() || res.ptr != end || seconds < kMin || seconds > kMax) {
    return json::detail::TypeError("number " + std::string(*text), key, "integer seconds");
  }
  v.time = base::Timestamp::FromUnix(seconds).Local();
  return {};
}

}  // namespace sdk::rest
