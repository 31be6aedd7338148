/*
 * Stamps each trace call with the local time and passes it on to a wrapped logger. The constructor
 * fills in a silent logger and the system clock when none is given, so the other methods use both
 * without checking.
 */
#include "plugin/trace_wrapper.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace plugin {

std::string TraceStamp(std::chrono::system_clock::time_point when) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Rounds down rather than toward zero, so the microseconds stay between 0 and 999999 even for
  // times before 1970.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(when);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(when - seconds).count();
  const std::time_t t = std::chrono::system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&t, &local);

  char buffer[64];
  // The day is padded with a blank: "[ Jan  5 15:04:05.000123 ] ".
  std::snprintf(buffer, sizeof buffer, "[ %s %2d %02d:%02d:%02d.%06lld ] ",
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<long long>(micros));
  return buffer;
}

TraceWrapper::TraceWrapper(std::shared_ptr<sdk::trace::Printer> logger, Clock clock)
    : logger_(std::move(logger)), clock_(std::move(clock)) {
  if (!logger_) logger_ = std::make_shared<sdk::trace::NullLogger>();
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void TraceWrapper::Print(std::string_view text) { logger_->Print(Stamp() + std::string(text)); }

void TraceWrapper::Println(std::string_view text) {
  logger_->Println(Stamp() + " " + std::string(text));
}

void TraceWrapper::VPrintf(const char* format, va_list args) {
  // The stamp becomes part of the format, so it must never contain "%", which would consume an
  // argument.
  const std::string stamped = Stamp() + format;
  logger_->VPrintf(stamped.c_str(), args);
}

base::Error TraceWrapper::Close() {
  // A logger that is not a Closer is left alone and counts as success.
  if (auto* closer = dynamic_cast<sdk::trace::Closer*>(logger_.get())) return closer->Close();
  return base::Error();
}

std::string TraceWrapper::Stamp() const { return TraceStamp(clock_()); }

}  // namespace plugin
