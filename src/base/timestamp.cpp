/*
 * Converts between RFC 3339 text, seconds since 1970 and calendar fields. Parsing checks the
 * fields, turns the date into a day count and takes the offset away, so a Timestamp holds a UTC
 * moment plus the offset it is shown at. Formatting goes the other way: it adds the offset back,
 * splits the sum into calendar fields and appends the pieces to a fixed buffer on the stack.
 * FromUnix and Unix are the two places where the count from year 1 and the count from 1970 are
 * exchanged.
 */
#include "base/timestamp.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace base {
namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixToInternal = 62135596800;

struct Civil {
  int64_t year;
  unsigned month, day, hour, minute, second;
};

// Division truncates toward zero, so a negative remainder is moved into the day before: t = -1
// gives day -1 and second 86399, which is 1969-12-31 23:59:59.
Civil CivilFromUnix(int64_t t) {
  int64_t days = t / 86400;
  int64_t rem = t % 86400;
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Howard Hinnant's civil_from_days.
  int64_t z = days + 719468;
  // Days are counted from 0000-03-01 in eras of 400 years, 146097 days each. Subtracting 146096
  // first makes the division round down for negative z, which keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are numbered from March = 0, so the leap day falls at the end of the counted year. Day
  // 0 (1970-01-01) has era 4, doe 135080, yoe 369 and doy 306; that gives mp 10, d 1 and m 1.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the counted year that began the March before, so they need one
  // year more: 1969 becomes 1970 in the example above.
  return {y + (m <= 2),
          m,
          d,
          static_cast<unsigned>(rem / 3600),
          static_cast<unsigned>(rem % 3600 / 60),
          static_cast<unsigned>(rem % 60)};
}

// Reads exactly n digits at pos. The length is checked before a character is read, so callers may
// pass a pos near or past the end; after a false result out may hold a partial number.
bool Digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// A short text built in place, without allocations: the texts below are at most 64 bytes (a
// 20-digit year with its sign, the date and time, nine fraction digits and two offsets).
struct Text {
  // Put and Padded append without checking the room left, so new callers must keep their text
  // within these 96 bytes.
  char data[Timestamp::kMaxRFC3339 + 32];
  std::size_t size = 0;

  void Put(char c) { data[size++] = c; }
  void Put(std::string_view s) {
    std::memcpy(data + size, s.data(), s.size());
    size += s.size();
  }
  // `v` in decimal, zero-padded to at least `width` (at most 20) digits, as printf's "%0*u".
  void Padded(uint64_t v, int width) {
    if (width == 2 && v < 100) {  // the fields of a date and time, the common case
      data[size++] = static_cast<char>('0' + v / 10);
      data[size++] = static_cast<char>('0' + v % 10);
      return;
    }
    // Digits are filled in from the end of the array, lowest first. The loop runs at least once,
    // so 0 still yields a digit, and 20 places hold the largest uint64_t.
    char digits[20];
    int n = 0;
    do {
      digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n < width) digits[sizeof digits - 1 - n++] = '0';
    Put(std::string_view(digits + sizeof digits - n, static_cast<std::size_t>(n)));
  }
  std::string_view View() const { return {data, size}; }
};

// Puts ".fraction" without trailing zeros; nothing for a whole second.
void PutFraction(Text& out, int32_t nanos) {
  // Without this return a whole second would be trimmed down to a bare point.
  if (nanos <= 0) return;
  out.Put('.');
  // Padding to nine places keeps the leading zeros: 5000000 becomes ".005000000" and is then
  // trimmed to ".005".
  out.Padded(static_cast<uint64_t>(nanos), 9);
  while (out.data[out.size - 1] == '0') --out.size;
}

void PutOffset(Text& out, int32_t offset, bool colon) {
  out.Put(offset < 0 ? '-' : '+');
  // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits. An
  // offset of -19800 gives 5 hours and 30 minutes, "-05:30" with the colon; odd seconds are
  // dropped.
  const int64_t a = offset < 0 ? -static_cast<int64_t>(offset) : offset;
  out.Padded(static_cast<uint64_t>(a / 3600), 2);
  if (colon) out.Put(':');
  out.Padded(static_cast<uint64_t>(a % 3600 / 60), 2);
}

// Puts "YYYY-MM-DD<sep>hh:mm:ss" (a year outside 0 to 9999 as printf's "%04lld" has it).
void PutDateTime(Text& out, const Civil& c, char separator) {
  if (c.year >= 0) {
    out.Padded(static_cast<uint64_t>(c.year), 4);
  } else {
    out.Put('-');
    // Adding 1 before the negation and again after it gets the magnitude without overflow even for
    // the lowest int64_t. The sign takes one of the four places: year -5 is written "-005".
    out.Padded(static_cast<uint64_t>(-(c.year + 1)) + 1, 3);
  }
  out.Put('-');
  out.Padded(c.month, 2);
  out.Put('-');
  out.Padded(c.day, 2);
  out.Put(separator);
  out.Padded(c.hour, 2);
  out.Put(':');
  out.Padded(c.minute, 2);
  out.Put(':');
  out.Padded(c.second, 2);
}

// RFC 3339 text of the moment `unix_seconds` (+ `nanos`) shown at `offset`.
Text RFC3339Text(int64_t unix_seconds, int32_t nanos, int32_t offset) {
  Text s;
  // The offset is added before the split into fields, so the clock reading is the local one, and
  // the date may differ from the UTC date.
  PutDateTime(s, CivilFromUnix(unix_seconds + offset), 'T');
  PutFraction(s, nanos);
  if (offset == 0) {
    s.Put('Z');
  } else {
    PutOffset(s, offset, true);
  }
  return s;
}

}  // namespace

// Inverse of the date part of CivilFromUnix, with the same March-based years and 400-year eras.
// For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
// 719468 is 0. The month and day are not checked here.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The nanos are stored as given, with no carry into the seconds, so callers pass 0 to 999999999.
Timestamp Timestamp::FromUnix(int64_t unix_seconds, int32_t nanos, int32_t offset_seconds) {
  Timestamp t;
  t.seconds_ = unix_seconds + kUnixToInternal;
  t.nanos_ = nanos;
  t.offset_ = offset_seconds;
  return t;
}

Timestamp Timestamp::Now() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return FromUnix(ns / 1000000000, static_cast<int32_t>(ns % 1000000000)).Local();
}

int64_t Timestamp::Unix() const { return seconds_ - kUnixToInternal; }

// Only the shown offset changes, so Unix() stays the same, yet the result compares unequal to the
// original when the offsets differ.
Timestamp Timestamp::WithOffset(int32_t offset_seconds) const {
  Timestamp t = *this;
  t.offset_ = offset_seconds;
  return t;
}

Timestamp Timestamp::Local() const {
  time_t tt = static_cast<time_t>(Unix());
  struct tm tm_local {};
  // When the C library cannot convert the moment, the current offset is kept. tm_gmtoff is in
  // seconds east of UTC and includes daylight saving time.
  if (localtime_r(&tt, &tm_local) == nullptr) return *this;
  return WithOffset(static_cast<int32_t>(tm_local.tm_gmtoff));
}

std::optional<Timestamp> Timestamp::ParseRFC3339(std::string_view s) {
  int year, month, day, hour, minute, second;
  // The order matters: the size test comes before s[4] and the later separators are read, so a
  // short text ends here.
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) ||
      s[7] != '-' || !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') ||
      !Digits(s, 11, 2, hour) || s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' ||
      !Digits(s, 17, 2, second)) {
    return std::nullopt;
  }
  // A leap second, written as second 60, is refused.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  std::size_t pos = 19;
  int32_t nanos = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    std::size_t start = pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the ninth are consumed but ignored, so the fraction is cut, not rounded, and
      // nanos cannot overflow.
      if (digits < 9) {
        nanos = nanos * 10 + (s[pos] - '0');
        ++digits;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    // Scales a short fraction to nanoseconds: ".25" leaves 25 after two digits, and seven more
    // steps make 250000000.
    for (; digits < 9; ++digits) nanos *= 10;
  }
  int32_t offset = 0;
  if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    int oh, om;
    if (!Digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
        !Digits(s, pos + 4, 2, om) || oh > 23 || om > 59) {
      return std::nullopt;
    }
    offset = (oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return std::nullopt;
  }
  // Text after the zone makes the whole parse fail.
  if (pos != s.size()) return std::nullopt;
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  int64_t local = days * 86400 + hour * 3600 + minute * 60 + second;
  // The fields are local time, so the offset is subtracted: 12:30 at +01:00 is stored as 11:30
  // UTC.
  return FromUnix(local - offset, nanos, offset);
}

// The fraction is dropped, not rounded.
std::string Timestamp::RFC3339Seconds() const {
  return std::string(RFC3339Text(Unix(), 0, offset_).View());
}

std::string Timestamp::RFC3339() const {
  return std::string(RFC3339Text(Unix(), nanos_, offset_).View());
}

std::string_view Timestamp::RFC3339(std::span<char, kMaxRFC3339> buffer) const {
  // The text is built in a local and copied out, so the returned view stays valid as long as the
  // caller's buffer does. No terminating zero is written.
  const Text text = RFC3339Text(Unix(), nanos_, offset_);
  std::memcpy(buffer.data(), text.data, text.size);
  return {buffer.data(), text.size};
}

std::string Timestamp::Display() const {
  Text s;
  PutDateTime(s, CivilFromUnix(Unix() + offset_), ' ');
  PutFraction(s, nanos_);
  Text zone;  // "+0100"
  PutOffset(zone, offset_, false);
  s.Put(' ');
  s.Put(zone.View());
  s.Put(' ');
  // Offset 3600 ends in "+0100 +0100", offset 0 in "+0000 UTC".
  s.Put(offset_ == 0 ? std::string_view("UTC") : zone.View());
  return std::string(s.View());
}

}  // namespace base
