#pragma once
// The time source of a run: the system clock and real waits, or stand-ins that tests control.

#include <chrono>
#include <cstdint>
#include <functional>

namespace base {

/// Reads the time and waits.
struct Clock {
  /// Seconds since 1970-01-01T00:00:00Z.
  std::function<int64_t()> now;
  /// Waits for the given time.
  std::function<void(std::chrono::milliseconds)> sleep;
  /// Time that only moves forward, from an arbitrary start, for measuring waits.
  std::function<std::chrono::milliseconds()> monotonic;

  /// The system's clock and real waits.
  static Clock System();
};

}  // namespace base
