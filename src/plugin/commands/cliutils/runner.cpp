/*
 * Carries shared objects from the entry point to the command actions through the application's
 * metadata map, where each entry is found by key and by the exact type it was stored with. It also
 * settles option values in a fixed order (the option, then a fallback, then a usage error) and
 * writes JSON to the UI's stream, treating a failed write as fatal.
 */
#include "plugin/commands/cliutils/runner.h"

#include <any>

#include "base/strings.h"
#include "cli/help.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::cliutils {
namespace {

// The entry must hold exactly std::shared_ptr<T>. The pointer form of any_cast gives null for
// another type instead of throwing, so an absent key, a different type and an empty shared pointer
// all come back as null.
template <class T>
T* Lookup(const cli::Context& ctx, const char* key) {
  auto it = ctx.app().metadata.find(key);
  if (it == ctx.app().metadata.end()) return nullptr;
  auto* ptr = std::any_cast<std::shared_ptr<T>>(&it->second);
  return ptr != nullptr ? ptr->get() : nullptr;
}

}  // namespace

void SetUI(cli::App& app, std::shared_ptr<sdk::terminal::UI> ui) {
  app.metadata[kUIKey] = std::move(ui);
}

void SetPluginContext(cli::App& app, std::shared_ptr<sdk::plugin::PluginContext> context) {
  app.metadata[kPluginContextKey] = std::move(context);
}

sdk::terminal::UI& GetUI(const cli::Context& ctx) {
  auto* ui = Lookup<sdk::terminal::UI>(ctx, kUIKey);
  if (ui == nullptr) throw base::FatalError("the terminal UI is missing from the runner");
  return *ui;
}

sdk::plugin::PluginContext& GetPluginContext(const cli::Context& ctx) {
  auto* context = Lookup<sdk::plugin::PluginContext>(ctx, kPluginContextKey);
  if (context == nullptr) throw base::FatalError("the plug-in context is missing from the runner");
  return *context;
}

const kintra::EndpointValidator* GetEndpointValidator(const cli::Context& ctx) {
  // The const is part of the type looked up: only a shared pointer to const matches, and one to a
  // non-const validator would read as null.
  return Lookup<const kintra::EndpointValidator>(ctx, kEndpointValidatorKey);
}

behavior::CommandBehavior GetBehavior(const cli::Context& ctx) {
  auto it = ctx.app().metadata.find(kBehaviorKey);
  if (it != ctx.app().metadata.end()) {
    // An entry of another type is passed over, and the general behaviour below applies.
    if (auto* b = std::any_cast<behavior::CommandBehavior>(&it->second)) return *b;
  }
  return behavior::PluginCommandBehavior();
}

void OverrideBehavior(cli::App& app, behavior::CommandBehavior b) {
  app.metadata[kBehaviorKey] = b;
}

base::Error IncorrectUsageError(cli::Context& ctx, std::string_view detail) {
  std::string message = plugin::i18n::T("Incorrect Usage.");
  if (!detail.empty()) message += " " + std::string(detail);
  // The error outlives the parser's context, so the help is rendered now and shown later; the
  // application itself lives for the whole run.
  cli::App* app = &ctx.app();
  return base::Error::Make<UsageError>(
      std::move(message), [app, help = ctx.HelpText()] { return cli::WriteHelp(*app, help); });
}

base::Result<std::string> GetRequiredFlagString(cli::Context& ctx, std::string_view name,
                                                std::string_view description,
                                                const Fallback& fallback) {
  std::string value = ctx.String(name);
  // Emptiness is tested before trimming, so an option of blanks alone counts as given and comes
  // back as an empty string. The fallback is returned untrimmed.
  if (!value.empty()) return std::string(base::TrimSpace(value));
  if (fallback) return *fallback;
  return base::Fail(IncorrectUsageError(
      ctx, plugin::i18n::T(
               "The --{{.FlagName}} is required: {{.Description}}.",
               {{"FlagName", std::string(name)}, {"Description", std::string(description)}})));
}

base::Result<std::string> GetFlagOrArg(cli::Context& ctx, const std::vector<std::string>& args,
                                       std::string_view name, std::string_view description,
                                       std::size_t position, std::string_view default_text) {
  Fallback fallback;
  if (!default_text.empty()) fallback = std::string(default_text);
  // Comes after the default so that the argument wins: with default "true" and first argument
  // "false" at position 0, the fallback is "false" below "1.0" and "true" from there on.
  if (GetBehavior(ctx) < behavior::kBehavior10 && position < args.size()) fallback = args[position];
  return GetRequiredFlagString(ctx, name, description, fallback);
}

bool IsJSON(std::string_view output) { return base::EqualFold(output, "json"); }

void WriteRawJSON(sdk::terminal::UI& ui, const std::string& text) {
  std::ostream& out = ui.Writer();
  out << text;
  // Flushing first lets the test below see errors that buffered output would otherwise hide.
  out.flush();
  if (!out) throw base::FatalError("unable to write the JSON output");
}

void WriteFoldedJSON(sdk::terminal::UI& ui, const base::ByteBlocks& held, std::string_view rest) {
  std::ostream& out = ui.Writer();
  json::Unfolder unfolder(kJSONStyle);
  auto write = [&](std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  // One unfolder takes the blocks in order and then `rest`, because together they are consecutive
  // pieces of a single folded text.
  for (std::size_t i = 0; i < held.size(); ++i) unfolder.Unfold(held.Block(i), write);
  unfolder.Unfold(rest, write);
  out.flush();
  if (!out) throw base::FatalError("unable to write the JSON output");
}

}  // namespace plugin::commands::cliutils
