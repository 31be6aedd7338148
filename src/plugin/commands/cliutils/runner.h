#pragma once
// The runner's utilities for command actions: the application's metadata map (terminal UI and
// plug-in context, which the entry point stores there; actions get them from their factory),
// the usage error that shows the command's help, option lookups with a positional fallback,
// and JSON output.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_blocks.h"
#include "base/error.h"
#include "cli/app.h"
#include "cli/context.h"
#include "json/codec.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/kintra/validator.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"

namespace plugin::commands::cliutils {

/// Keys of the application's metadata map.
inline constexpr char kUIKey[] = "ui";
inline constexpr char kPluginContextKey[] = "pluginContext";
inline constexpr char kEndpointValidatorKey[] = "endpointValidator";
inline constexpr char kBehaviorKey[] = "pluginCommandBehavior";

/// Stores the UI and the context in the application's metadata (as shared pointers).
void SetUI(cli::App& app, std::shared_ptr<sdk::terminal::UI> ui);
void SetPluginContext(cli::App& app, std::shared_ptr<sdk::plugin::PluginContext> context);

/// The terminal UI; a missing or ill-typed entry is a fatal stop.
sdk::terminal::UI& GetUI(const cli::Context& ctx);
/// The plug-in context; a missing or ill-typed entry is a fatal stop.
sdk::plugin::PluginContext& GetPluginContext(const cli::Context& ctx);
/// The endpoint validator stored in the metadata, or null.
const kintra::EndpointValidator* GetEndpointValidator(const cli::Context& ctx);
/// The behaviour override of the metadata, else PluginCommandBehavior().
behavior::CommandBehavior GetBehavior(const cli::Context& ctx);
/// Stores a behaviour override for this application.
void OverrideBehavior(cli::App& app, behavior::CommandBehavior b);

/// An error whose handling shows the help of the command being run (exit status 2).
class UsageError : public base::ErrorDetail {
 public:
  UsageError(std::string message, std::function<base::Error()> usage)
      : message_(std::move(message)), usage_(std::move(usage)) {}
  std::string Message() const override { return message_; }
  /// Shows the command's help.
  base::Error Usage() const { return usage_(); }

 private:
  std::string message_;
  std::function<base::Error()> usage_;
};

/// "Incorrect Usage." (translated), then a blank and `detail` when it is not empty.
base::Error IncorrectUsageError(cli::Context& ctx, std::string_view detail);

/// A fallback text, or nullopt for "no fallback: the option is required".
using Fallback = std::optional<std::string>;

/// The option's trimmed value; else the fallback; else the required-option usage error
/// "Incorrect Usage. The --<name> is required: <description>.".
base::Result<std::string> GetRequiredFlagString(cli::Context& ctx, std::string_view name,
                                                std::string_view description,
                                                const Fallback& fallback);

/// As GetRequiredFlagString with the default text (when not empty) as fallback; below behaviour
/// "1.0" the positional argument at `position`, when there is one, is the fallback instead.
base::Result<std::string> GetFlagOrArg(cli::Context& ctx, const std::vector<std::string>& args,
                                       std::string_view name, std::string_view description,
                                       std::size_t position, std::string_view default_text);

/// Whether an --output value asks for JSON ("json" in any letter case).
bool IsJSON(std::string_view output);

/// Writes already encoded JSON to the UI's output; a write failure is a fatal stop.
void WriteRawJSON(sdk::terminal::UI& ui, const std::string& text);

/// The style WriteJSON writes in.
inline constexpr json::Style kJSONStyle{.indent = 4};

/// Writes `value` as JSON indented by four blanks (with <, >, & escaped), no line end after it.
template <class T>
void WriteJSON(sdk::terminal::UI& ui, const T& value) {
  WriteRawJSON(ui, json::Marshal(value, kJSONStyle));
}

/// Writes folded JSON (json::Style::folded, otherwise kJSONStyle), the held blocks and then
/// `rest`, laid out as WriteJSON writes it; a write failure is a fatal stop.
void WriteFoldedJSON(sdk::terminal::UI& ui, const base::ByteBlocks& held, std::string_view rest);

/// Writes a list as WriteJSON would, element by element as the elements arrive. The text is
/// held until Write, so a command that fails half-way prints nothing: folded (its line breaks,
/// indentation and member names as short marks, two thirds of the bytes), it goes to blocks that
/// never move (a long list's taken huge pages at a time) every 64 KiB, and the writer's string is
/// used again. As the list's json::ListParts, it takes stretches of a long list written on the
/// helper thread, each with its names numbered afresh.
template <class T>
class JSONListOutput final : public json::ListParts<T> {
 public:
  JSONListOutput() = default;
  JSONListOutput(const JSONListOutput&) = delete;
  JSONListOutput& operator=(const JSONListOutput&) = delete;

  void Add(const T& element) {
    if (!begun_) {
      writer_.BeginArray();
      begun_ = true;
    }
    json::Write(writer_, element);
    if (text_.size() >= kPiece) {
      held_.Append(text_);
      text_.clear();
    }
  }

  /// Ends the list and writes it; a list that was not on the wire (`present` false: null or
  /// missing) is written as null, as WriteJSON writes it.
  void Write(sdk::terminal::UI& ui, bool present) && {
    if (begun_) {
      writer_.EndArray();
    } else {
      text_ = present ? "[]" : "null";
    }
    WriteFoldedJSON(ui, held_, text_);
  }

  std::unique_ptr<json::ListPart> NewPart() override {
    {
      std::lock_guard lock(spare_mu_);
      if (!spare_.empty()) {
        auto part = std::move(spare_.back());
        spare_.pop_back();
        return part;
      }
    }
    return std::make_unique<Part>();
  }
  void AddTo(json::ListPart& part, T&& element) override {
    json::Write(static_cast<Part&>(part).writer, element);
  }
  void Join(std::unique_ptr<json::ListPart> joined) override {
    auto& part = static_cast<Part&>(*joined);
    writer_.ForgetNames();  // the part's names are numbered from the start
    held_.Append(text_);
    text_.clear();
    held_.Append(part.text);
    writer_.ForgetNames();  // and so are the names after it
    // Its storage is handed out again: the helper writes into memory it has written before.
    auto again = std::make_unique<Part>();
    again->text.swap(part.text);
    again->text.clear();
    std::lock_guard lock(spare_mu_);
    spare_.push_back(std::move(again));
  }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  base::ByteBlocks held_;
  std::string text_;
  static constexpr json::Style kFolded = [] {
    json::Style style = kJSONStyle;
    style.folded = true;
    return style;
  }();
  json::Writer writer_{text_, kFolded};
  bool begun_ = false;
  // A stretch of the list, written on the helper thread as though inside the list.
  struct Part final : json::ListPart {
    std::string text;
    json::Writer writer{text, kFolded, 1};
  };
  std::mutex spare_mu_;
  std::vector<std::unique_ptr<json::ListPart>> spare_;  // parts joined, to be handed out again
};

}  // namespace plugin::commands::cliutils
