#pragma once
// The process's exit statuses, and the one function that picks the status for how a request
// ended. Nothing else decides a status.

#include <optional>
#include <string>

#include "base/error.h"

namespace plugin {

/// The exit statuses of the plug-in process. A fatal stop during a run whose message is a whole
/// number n ends with status n instead (see ExitStatusOf).
enum class ExitStatus : int {
  /// Success; a metadata request; help shown for an unknown command word.
  kSuccess = 0,
  /// A command returned an error other than a usage error; a fatal stop during a run.
  kFailure = 1,
  /// A command returned a usage error (after its help was printed).
  kUsage = 2,
  /// A fatal stop or any other unexpected end outside a run.
  kAbnormalEnd = 2,
  /// The help for an unknown command word could not be shown.
  kNoHelpTopic = 3,
};

/// A fatal stop (a programming error or an unusable environment) caught by an outermost
/// handler and already reported there.
class FatalStop : public base::ErrorDetail {
 public:
  /// `during_run` tells whether the plug-in's run had begun.
  FatalStop(std::string message, bool during_run)
      : message_(std::move(message)), during_run_(during_run) {}
  std::string Message() const override { return message_; }
  /// Whether the stop happened while the plug-in ran a command line.
  bool during_run() const { return during_run_; }
  /// The whole number the message spells exactly ("3"), which a stop during a run ends the
  /// process with; nothing for any other message.
  std::optional<int> status() const;

 private:
  std::string message_;
  bool during_run_;
};

/// An unknown command word whose help could not be shown; already reported.
class NoHelpTopic : public base::ErrorDetail {
 public:
  std::string Message() const override { return "no help topic"; }
};

/// The exit status for how a request ended: no error is success; a usage error of the command
/// utilities is kUsage; NoHelpTopic is kNoHelpTopic; a FatalStop during a run is the whole
/// number its message spells (when it spells one) or kFailure, outside a run kAbnormalEnd; any
/// other error is kFailure.
int ExitStatusOf(const base::Error& outcome);

}  // namespace plugin
