#pragma once
// A timestamp whose JSON form is a bare integer: whole seconds since 1970-01-01T00:00:00Z.

#include <string_view>

#include "base/error.h"
#include "base/timestamp.h"
#include "json/codec.h"

namespace sdk::rest {

/// A moment read from and written to JSON as integer seconds, held in the local time zone.
struct UnixTime {
  /// The moment; the zero time until a value is read.
  base::Timestamp time;

  /// The moment as an ordinary timestamp.
  const base::Timestamp& Time() const { return time; }
};

/// Reads JSON integer seconds; a fraction, an exponent, a quoted number or any other value is
/// an error.
base::Error ReadUnixTime(json::Reader& r, UnixTime& v, std::string_view key);

}  // namespace sdk::rest

namespace json {

/// Integer seconds on the wire.
template <>
struct Codec<sdk::rest::UnixTime> {
  /// Writes the whole seconds.
  static void Write(Writer& w, const sdk::rest::UnixTime& v) { w.Int(v.time.Unix()); }
  /// Always written, like other timestamps.
  static bool IsEmpty(const sdk::rest::UnixTime&) { return false; }
  /// See ReadUnixTime.
  static base::Error Read(Reader& r, sdk::rest::UnixTime& v, std::string_view key) {
    return sdk::rest::ReadUnixTime(r, v, key);
  }
};

}  // namespace json
