/*
 * Runs a command line by walking down the command tree, or prints completion candidates for the
 * point the words have reached. App::Run strips the program name and a trailing completion flag;
 * RunLevel then picks the next command by the first positional word and calls itself for a group
 * or RunLeaf for a leaf. Each level's Context lives on the stack of its call and points to the one
 * above, so an action must not keep its Context after it returns.
 */
#include "cli/app.h"

#include <ostream>
#include <span>

#include "cli/help.h"
#include "cli/parse.h"

namespace cli {
namespace {

using Words = std::span<const std::string>;

/// Walks the command tree for one run of an application.
class Runner {
 public:
  Runner(App& app, bool completing) : app_(app), completing_(completing) {}

  /// Runs the application level (group == null) or a group's level with its words.
  base::Error RunLevel(Context* parent, const Command* group, Words words) {
    auto parsed = ParseArgs({}, words, ParseMode::kStopAtPositional);
    // A completion request still walks on when the words hold a bad option.
    std::vector<std::string> positionals =
        parsed ? parsed->positionals : std::vector<std::string>(words.begin(), words.end());
    // The context gets its own copy of the words, so at a group level Args() still begins with the
    // word that selects the subcommand.
    Context ctx(app_, group, parent, positionals);
    const std::vector<Command>& commands = group ? group->subcommands : app_.commands;
    // Held in a local because level is a list of pointers, and next is used until the descent
    // returns.
    Command help = HelpCommand();
    std::vector<const Command*> level = LevelCommands(commands, help);

    const Command* next = nullptr;
    if (!positionals.empty()) {
      for (const Command* command : level) {
        if (command->HasName(positionals.front())) {
          next = command;
          break;
        }
      }
    }
    // No further command was named, or the word is unknown: the names possible at this level are
    // the answer.
    if (completing_ && next == nullptr) {
      for (const Command* command : level) {
        if (command->hidden) continue;
        for (const std::string& name : command->Names()) PrintCandidate(name);
      }
      return {};
    }
    if (!completing_) {
      // A parse error is handled first, since parsed->help may be read only after a successful
      // parse.
      if (!parsed) return IncorrectUsage(ctx, parsed.error());
      if (parsed->help || positionals.empty()) return ctx.ShowHelp();
      if (next == nullptr) return UnknownCommand(ctx, positionals.front());
    }
    // At least one positional exists here, as next was found by it. rest views this frame's
    // vector, which outlives the nested call.
    Words rest = Words(positionals).subspan(1);
    if (next->IsGroup()) return RunLevel(&ctx, next, rest);
    return RunLeaf(&ctx, *next, rest);
  }

 private:
  base::Error RunLeaf(Context* parent, const Command& command, Words words) {
    if (completing_) {
      // Words already typed after the leaf are not looked at; its visible options are offered
      // whatever they are.
      for (const auto& flag : command.flags) {
        if (flag && !flag->Hidden()) PrintCandidate("--" + LongName(*flag));
      }
      return {};
    }
    auto parsed = ParseArgs(command.flags, words);
    if (!parsed) {
      Context ctx(app_, &command, parent);
      return IncorrectUsage(ctx, parsed.error());
    }
    Context ctx(app_, &command, parent, std::move(parsed->positionals), std::move(parsed->values));
    if (parsed->help || !command.action) return ctx.ShowHelp();
    return command.action(ctx);
  }

  void PrintCandidate(const std::string& candidate) {
    if (app_.out != nullptr) *app_.out << candidate << '\n';
  }

  /// Prints a parse error and the level's help; returns the parse error.
  base::Error IncorrectUsage(const Context& ctx, const base::Error& error) {
    if (app_.out != nullptr) *app_.out << "Incorrect Usage: " << error.message() << "\n\n";
    ctx.ShowHelp();
    // The result of ShowHelp is dropped so that the caller sees the parse error.
    return error;
  }

  App& app_;
  bool completing_;
};

}  // namespace

base::Error App::Run(const std::vector<std::string>& args) {
  std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  // The flag counts only as the last word, and it is removed before the walk so that it is not
  // parsed as an option.
  bool completing = enable_completion && !words.empty() && words.back() == kCompletionFlag;
  if (completing) words.pop_back();
  return Runner(*this, completing).RunLevel(nullptr, nullptr, words);
}

}  // namespace cli
