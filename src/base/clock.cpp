/*
 * Builds the real time source: wall-clock reads for timestamps, a steady reading for measuring
 * waits, and a sleep that blocks the calling thread.
 */
#include "base/clock.h"

#include <thread>

namespace base {

Clock Clock::System() {
  return {
      .now =
          [] {
            // The cast drops the fraction: 1.9 seconds reads as 1.
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
          },
      .sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); },
      .monotonic =
          [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
          },
  };
}

}  // namespace base
