/*
 * Turns the error a request ended with into a process status by testing its detail types in turn,
 * with kFailure for whatever matches none.
 */
#include "plugin/exit_status.h"

#include <charconv>

#include "plugin/commands/cliutils/runner.h"

namespace plugin {
namespace {

int Code(ExitStatus s) { return static_cast<int>(s); }

}  // namespace

std::optional<int> FatalStop::status() const {
  int value = 0;
  auto r = std::from_chars(message_.data(), message_.data() + message_.size(), value);
  // The number must fill the whole message: "3" gives 3, while "3 files" stops at the space and an
  // overflowing number sets r.ec, so both give nothing.
  if (message_.empty() || r.ec != std::errc() || r.ptr != message_.data() + message_.size()) {
    return std::nullopt;
  }
  return value;
}

int ExitStatusOf(const base::Error& outcome) {
  if (outcome.ok()) return Code(ExitStatus::kSuccess);
  if (outcome.As<commands::cliutils::UsageError>()) return Code(ExitStatus::kUsage);
  if (outcome.As<NoHelpTopic>()) return Code(ExitStatus::kNoHelpTopic);
  if (const auto* fatal = outcome.As<FatalStop>()) {
    if (!fatal->during_run()) return Code(ExitStatus::kAbnormalEnd);
    return fatal->status().value_or(Code(ExitStatus::kFailure));
  }
  return Code(ExitStatus::kFailure);
}

}  // namespace plugin
