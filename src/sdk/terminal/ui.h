#pragma once
// The terminal UI: everything the plug-in shows the user (message lines, the OK and FAILED
// markers, tables) and every question it asks goes through this interface.

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sdk/terminal/prompt.h"
#include "sdk/terminal/table.h"

namespace sdk::terminal {

/// The user's terminal. Each operation has a plain-text form, which writes its text as it is,
/// and a printf form (name ending in "f") that formats first.
class UI {
 public:
  virtual ~UI() = default;

  /// Asks for a free text once; an empty answer gives "".
  virtual base::Result<std::string> Ask(std::string_view message) = 0;
  /// As Ask, without echoing the answer.
  virtual base::Result<std::string> AskForPassword(std::string_view message) = 0;
  /// A numbered-choice prompt on this terminal; the caller calls Resolve.
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         const PromptOptions& options) = 0;
  /// Asks a yes/no question once; an empty answer gives false.
  virtual base::Result<bool> Confirm(std::string_view message) = 0;
  /// As Confirm, with `default_value` for an empty answer.
  virtual base::Result<bool> ConfirmWithDefault(bool default_value, std::string_view message) = 0;
  /// The red failure marker, the message and an empty line, on the error stream.
  virtual void Failed(std::string_view message) = 0;
  /// The green OK line.
  virtual void Ok() = 0;
  /// A free-text prompt on this terminal; the caller calls Resolve.
  virtual terminal::Prompt Prompt(std::string message, const PromptOptions& options) = 0;
  /// One line of ordinary output.
  virtual void Say(std::string_view text) = 0;
  /// Asks until one of `choices` is chosen; its 0-based index, or -1 for an empty answer.
  virtual base::Result<int> SelectOne(const std::vector<std::string>& choices,
                                      std::string_view message) = 0;
  /// A table with the given headers printing on the ordinary output.
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  /// One line of ordinary output in the warning colour.
  virtual void Warn(std::string_view text) = 0;
  /// The ordinary output, for text the caller formats itself.
  virtual std::ostream& Writer() = 0;

  /// Ask with a printf-formatted message.
  base::Result<std::string> Askf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// AskForPassword with a printf-formatted message.
  base::Result<std::string> AskForPasswordf(const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  /// Confirm with a printf-formatted message.
  base::Result<bool> Confirmf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// ConfirmWithDefault with a printf-formatted message.
  base::Result<bool> ConfirmWithDefaultf(bool default_value, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  /// Failed with a printf-formatted message.
  void Failedf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Say with a printf-formatted line.
  void Sayf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// SelectOne with a printf-formatted message.
  base::Result<int> SelectOnef(const std::vector<std::string>& choices, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  /// Warn with a printf-formatted line.
  void Warnf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

/// The UI on three streams: answers from `In`, ordinary output on `Out`, failures on `ErrOut`.
class terminalUI : public UI {
 public:
  /// A UI on the given streams; its input is never treated as a console.
  terminalUI(std::istream& in, std::ostream& out, std::ostream& err_out);
  /// A UI on the given streams; `console` says that `in` is an interactive standard input.
  terminalUI(std::istream& in, std::ostream& out, std::ostream& err_out, bool console);

  base::Result<std::string> Ask(std::string_view message) override;
  base::Result<std::string> AskForPassword(std::string_view message) override;
  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 const PromptOptions& options) override;
  base::Result<bool> Confirm(std::string_view message) override;
  base::Result<bool> ConfirmWithDefault(bool default_value, std::string_view message) override;
  void Failed(std::string_view message) override;
  void Ok() override;
  terminal::Prompt Prompt(std::string message, const PromptOptions& options) override;
  void Say(std::string_view text) override;
  base::Result<int> SelectOne(const std::vector<std::string>& choices,
                              std::string_view message) override;
  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override;
  void Warn(std::string_view text) override;
  std::ostream& Writer() override;

  /// One line on the error stream.
  void Error(std::string_view text);
  /// Error with a printf-formatted line.
  void Errorf(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_out_;
  bool console_;
};

/// The UI on the process's standard input, output and error.
std::unique_ptr<UI> NewStdUI();

}  // namespace sdk::terminal
