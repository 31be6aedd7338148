#pragma once
// A point in time with the UTC offset it was read with, as the services exchange it:
// RFC 3339 text with the fewest fraction digits; the zero value is 0001-01-01T00:00:00Z.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

class Timestamp {
 public:
  /// The zero time, 0001-01-01T00:00:00Z.
  Timestamp() = default;

  /// The moment `unix_seconds` (+ `nanos`) after 1970-01-01T00:00:00Z, shown at `offset_seconds`.
  static Timestamp FromUnix(int64_t unix_seconds, int32_t nanos = 0, int32_t offset_seconds = 0);
  /// Now, at the local offset.
  static Timestamp Now();
  /// Parses RFC 3339 ("2020-05-04T12:30:00.25Z", "...+01:00"); nullopt when it does not parse.
  static std::optional<Timestamp> ParseRFC3339(std::string_view text);

  bool IsZero() const { return seconds_ == 0 && nanos_ == 0; }
  int64_t Unix() const;
  int32_t OffsetSeconds() const { return offset_; }
  /// The same moment shown at another offset.
  Timestamp WithOffset(int32_t offset_seconds) const;
  /// The same moment at the local zone's offset for that moment.
  Timestamp Local() const;

  /// RFC 3339 with as many fraction digits as needed, "Z" for a zero offset.
  std::string RFC3339() const;
  /// The longest RFC 3339 text: a year of 20 digits with its sign, nine fraction digits and an
  /// offset.
  static constexpr std::size_t kMaxRFC3339 = 64;
  /// The same text written into `buffer`, without allocating; the view is of `buffer`.
  std::string_view RFC3339(std::span<char, kMaxRFC3339> buffer) const;
  /// RFC 3339 with whole seconds.
  std::string RFC3339Seconds() const;
  /// "2006-01-02 15:04:05.999999999 -0700 MST" form: fraction without trailing zeros, the
  /// offset, then the zone name ("UTC" at offset zero, else the offset again).
  std::string Display() const;

  friend bool operator==(const Timestamp& a, const Timestamp& b) {
    return a.seconds_ == b.seconds_ && a.nanos_ == b.nanos_ && a.offset_ == b.offset_;
  }

 private:
  int64_t seconds_ = 0;  // since 0001-01-01T00:00:00Z
  int32_t nanos_ = 0;
  int32_t offset_ = 0;  // seconds east of UTC
};

/// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);

}  // namespace base
