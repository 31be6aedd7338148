#pragma once
// Reference pages generated from a command tree: one Markdown page and one man page (troff,
// section 1) per visible command, made from the same fields the help pages show, so the two
// never disagree.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cli/command.h"
#include "cli/flag.h"

namespace cli {

/// What the pages need beyond the tree itself.
struct DocsOptions {
  /// The words that start every command line of the tree ("skyctl", "catalog").
  std::vector<std::string> root;
  /// The program named in the man pages' footer (".TH" source field).
  std::string source;
  /// Whether an option must be given; without it no option is marked required.
  std::function<bool(const Flag&)> required;
};

/// One generated file: its path below the documentation directory and its text.
struct DocFile {
  std::string path;
  std::string text;
};

/// The page name of the command selected by `path` (root words first): the words joined with
/// "-" ("skyctl-catalog-offering-get").
std::string PageName(const std::vector<std::string>& path);

/// Text for a troff body line: "\" as "\e", "-" as "\-", and "\&" before a "." or "'" that
/// starts a line, so that no text is taken for a request.
std::string TroffEscape(std::string_view text);

/// The Markdown page of `command`, selected by `path` (root words first): title, summary,
/// usage, category, aliases, description, an option table (names as help shows them, help
/// text, default, required) and, for a group, its visible subcommands linked to their pages.
std::string MarkdownPage(const Command& command, const std::vector<std::string>& path,
                         const DocsOptions& options);

/// The man page of `command` (section 1) with the same content as its Markdown page.
std::string ManPage(const Command& command, const std::vector<std::string>& path,
                    const DocsOptions& options);

/// Every page of the tree below `root` (a group standing for the root words; its own name is
/// not used): "commands/<page>.md" and "man/man1/<page>.1" for the root and for each visible
/// command, parents before children, siblings in tree order. Hidden commands and everything
/// below them are left out, as help leaves them out.
std::vector<DocFile> ReferencePages(const Command& root, const DocsOptions& options);

/// Writes each file below `dir`, creating the folders it needs; the first failure is returned.
base::Error WriteDocFiles(const std::string& dir, const std::vector<DocFile>& files);

}  // namespace cli
