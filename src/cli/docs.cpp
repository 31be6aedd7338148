/*
 * Renders a command tree as reference pages, one in Markdown and one in troff for each command,
 * and writes them to disk. ReferencePages starts at the root and DocCollect descends through the
 * subcommands that are not hidden, extending a path of command names that supplies titles, file
 * names and links. Both page writers take usage, lead text, defaults and visible options from the
 * same helpers, so the two formats agree. Colour sequences are removed before text is escaped for
 * its format, and nothing touches the file system until WriteDocFiles.
 */
#include "cli/docs.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace cli {
namespace {

std::string DocJoin(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    // The separator depends on the text so far, not on the position, so empty parts at the front
    // leave no separator behind.
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

/// The text without terminal colour sequences (stage labels may carry them).
std::string DocPlain(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A sequence runs from ESC [ to its final byte in the range @ to ~, so "\x1b[31mred" gives
    // "red". An ESC without the bracket is copied.
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
      // The loop's own increment steps over the final byte. If the sequence is cut off, end is the
      // text's size and the rest is dropped.
      i = end;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

/// Newlines and tabs as single blanks: for one-line places (table cells, NAME lines).
std::string DocOneLine(std::string_view text) {
  // Characters are replaced one for one, so "\r\n" becomes two blanks. A line break left in a
  // table cell would end its row.
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  return line;
}

/// Prose for Markdown: characters that would start markup are escaped.
std::string DocMarkdownText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Colours must go first: once the bracket of a sequence had a backslash before it, DocPlain
  // would no longer recognise it. The bar is escaped because it would otherwise start a new table
  // cell.
  for (char c : DocPlain(text)) {
    switch (c) {
      case '\\':
      case '`':
      case '*':
      case '_':
      case '[':
      case ']':
      case '<':
      case '>':
      case '|':
        escaped += '\\';
        break;
      default:
        break;
    }
    escaped += c;
  }
  return escaped;
}

/// Verbatim text inside a code span: backticks cannot occur in names, usage lines hold none.
std::string DocCode(std::string_view text) { return "`" + DocPlain(text) + "`"; }

/// The names column of help's OPTIONS line ("--catalog value, -c value").
std::string DocOptionNames(const Flag& flag) {
  std::string line = flag.HelpLine();
  // Without a tab, find returns npos and the whole line is kept.
  return line.substr(0, line.find('\t'));
}

/// The value an option has when it is not given: a text option's default, "false" for a
/// switch, "" when there is none.
std::string DocDefault(const Flag& flag) {
  if (const auto* text = dynamic_cast<const StringFlag*>(&flag)) return text->default_value;
  if (dynamic_cast<const BoolFlag*>(&flag) != nullptr) return "false";
  return "";
}

// The callback is optional; without one, no option is marked as required.
bool DocRequired(const Flag& flag, const DocsOptions& options) {
  return options.required && options.required(flag);
}

// The pointers belong to the command's flag list and are valid only as long as it is.
std::vector<const Flag*> DocVisibleFlags(const Command& command) {
  std::vector<const Flag*> flags;
  for (const auto& flag : command.flags) {
    if (flag && !flag->Hidden()) flags.push_back(flag.get());
  }
  return flags;
}

/// Visible subcommands in help's order: by category, the uncategorized ones first.
std::vector<const Command*> DocVisibleSubcommands(const Command& command) {
  // The map sorts categories by their bytes, which puts the empty one first; within a category the
  // declaration order stays.
  std::map<std::string, std::vector<const Command*>> by_category;
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) by_category[sub.category].push_back(&sub);
  }
  std::vector<const Command*> ordered;
  for (const auto& [category, members] : by_category) {
    ordered.insert(ordered.end(), members.begin(), members.end());
  }
  return ordered;
}

/// The line help shows under USAGE, or the generated usage line of a leaf that has one.
std::string DocUsage(const Command& command, const std::vector<std::string>& path) {
  std::string full = DocJoin(path, " ");
  if (command.IsGroup()) return full + " command [command options] [arguments...]";
  // A leaf's usage text replaces the generated line as it stands, without the path in front. The
  // same text also serves as the lead when there is no description.
  if (!command.usage.empty()) return DocPlain(command.usage);
  return full + (DocVisibleFlags(command).empty() ? "" : " [command options]") + " [arguments...]";
}

/// The lead paragraph: what the command does (help's DESCRIPTION, else its NAME text).
std::string DocLead(const Command& command) {
  return DocPlain(command.description.empty() ? command.usage : command.description);
}

std::vector<std::string> DocChildPath(const std::vector<std::string>& path, const Command& sub) {
  std::vector<std::string> child = path;
  child.push_back(sub.name);
  return child;
}

std::vector<std::string> DocAliases(const Command& command) {
  return std::vector<std::string>(command.aliases.begin(), command.aliases.end());
}

/// The troff text of a help text that may span lines.
std::string DocTroffBlock(std::string_view text) { return TroffEscape(DocPlain(text)) + "\n"; }

// Adds a command's two pages before those of its subcommands. The path "skyctl", "catalog" gives
// commands/skyctl-catalog.md and man/man1/skyctl-catalog.1. A hidden subcommand is skipped
// together with everything below it, but the root is not tested.
void DocCollect(const Command& command, const std::vector<std::string>& path,
                const DocsOptions& options, std::vector<DocFile>& files) {
  std::string name = PageName(path);
  files.push_back({"commands/" + name + ".md", MarkdownPage(command, path, options)});
  files.push_back({"man/man1/" + name + ".1", ManPage(command, path, options)});
  for (const Command& sub : command.subcommands) {
    if (!sub.hidden) DocCollect(sub, DocChildPath(path, sub), options, files);
  }
}

}  // namespace

// File names and the links between pages both come from here, so a change to the form keeps them
// in step.
std::string PageName(const std::vector<std::string>& path) { return DocJoin(path, "-"); }

std::string TroffEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  bool line_start = true;
  for (char c : text) {
    // Troff takes a point or an apostrophe at the start of a line as a request. The zero-width \&
    // in front makes it plain text, so ".x" becomes "\&.x". The start of the text counts as a line
    // start too.
    if (line_start && (c == '.' || c == '\'')) escaped += "\\&";
    line_start = c == '\n';
    if (c == '\\') {
      // \e prints a backslash, and \- prints a minus sign that can be copied as part of an option,
      // where a bare hyphen may be set as a typographic one.
      escaped += "\\e";
    } else if (c == '-') {
      escaped += "\\-";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Sections without content are left out, heading included; title and usage are always present.
std::string MarkdownPage(const Command& command, const std::vector<std::string>& path,
                         const DocsOptions& options) {
  std::string page = "# " + DocMarkdownText(DocJoin(path, " ")) + "\n";
  if (std::string lead = DocLead(command); !lead.empty()) {
    page += "\n" + DocMarkdownText(lead) + "\n";
  }
  // The usage line is not escaped, because a fenced block shows its text verbatim and the
  // backslashes would be visible.
  page += "\n## Usage\n\n```\n" + DocUsage(command, path) + "\n```\n";
  if (!command.category.empty()) {
    page += "\nCategory: " + DocMarkdownText(command.category) + "\n";
  }
  if (!command.aliases.empty()) {
    std::vector<std::string> aliases;
    for (const std::string& alias : command.aliases) aliases.push_back(DocCode(alias));
    page += "\nAliases: " + DocJoin(aliases, ", ") + "\n";
  }

  std::vector<const Flag*> flags = DocVisibleFlags(command);
  if (!flags.empty()) {
    page +=
        "\n## Options\n\n| Option | Description | Default | Required |\n"
        "| --- | --- | --- | --- |\n";
    for (const Flag* flag : flags) {
      std::string fallback = DocDefault(*flag);
      // The four cells must match the header row above. A missing default leaves its cell blank
      // rather than holding an empty code span.
      page += "| " + DocCode(DocOptionNames(*flag)) + " | " +
              DocMarkdownText(DocOneLine(flag->Usage())) + " | " +
              (fallback.empty() ? std::string() : DocCode(DocOneLine(fallback))) + " | " +
              (DocRequired(*flag, options) ? "yes" : "no") + " |\n";
    }
  }

  std::vector<const Command*> subs = DocVisibleSubcommands(command);
  if (!subs.empty()) {
    page += "\n## Subcommands\n\n| Command | Category | Summary |\n| --- | --- | --- |\n";
    for (const Command* sub : subs) {
      std::vector<std::string> child = DocChildPath(path, *sub);
      // The link needs no directory, since DocCollect puts the Markdown pages side by side in
      // commands/.
      page += "| [" + DocCode(sub->name) + "](" + PageName(child) + ".md) | " +
              DocMarkdownText(DocOneLine(DocPlain(sub->category))) + " | " +
              DocMarkdownText(DocOneLine(DocLead(*sub))) + " |\n";
    }
  }

  // The root page has no parent to link to. The test also guarantees that the path has a last
  // element to drop.
  if (path.size() > options.root.size()) {
    std::vector<std::string> parent(path.begin(), path.end() - 1);
    page += "\nSee also: [" + DocCode(DocJoin(parent, " ")) + "](" + PageName(parent) + ".md)\n";
  }
  return page;
}

std::string ManPage(const Command& command, const std::vector<std::string>& path,
                    const DocsOptions& options) {
  std::string name = PageName(path);
  std::string title;
  // The cast is needed because toupper is undefined for negative values, which a plain char may
  // have for bytes above 0x7F.
  for (char c : name) title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The title line carries the name, section 1, an empty date, the source and the root's words as
  // the manual's name.
  std::string page = ".TH \"" + TroffEscape(title) + "\" \"1\" \"\" \"" +
                     TroffEscape(options.source) + "\" \"" +
                     TroffEscape(DocJoin(options.root, " ")) + "\"\n";
  page += ".SH NAME\n" + TroffEscape(name);
  // Whatever line breaks the lead has are flattened here, as the NAME entry is one line of the
  // form "name \- summary".
  if (std::string summary = DocOneLine(DocLead(command)); !summary.empty()) {
    page += " \\- " + TroffEscape(summary);
  }
  page += "\n.SH SYNOPSIS\n" + DocTroffBlock(DocUsage(command, path));

  std::string lead = DocLead(command);
  if (!lead.empty() || !command.category.empty() || !command.aliases.empty()) {
    page += ".SH DESCRIPTION\n";
    bool first = true;
    // The first paragraph follows the heading directly; each later one gets a .PP in front,
    // whichever of the three parts happen to be present.
    auto paragraph = [&](const std::string& text) {
      if (!first) page += ".PP\n";
      page += DocTroffBlock(text);
      first = false;
    };
    if (!lead.empty()) paragraph(lead);
    if (!command.category.empty()) paragraph("Category: " + command.category);
    if (!command.aliases.empty()) paragraph("Aliases: " + DocJoin(DocAliases(command), ", "));
  }

  std::vector<const Flag*> flags = DocVisibleFlags(command);
  if (!flags.empty()) {
    page += ".SH OPTIONS\n";
    for (const Flag* flag : flags) {
      // .TP takes the next line as the tag and indents what follows, so the option names have to
      // stay on a single line.
      page += ".TP\n\\fB" + TroffEscape(DocPlain(DocOptionNames(*flag))) + "\\fR\n";
      page += DocTroffBlock(flag->Usage());
      if (std::string fallback = DocDefault(*flag); !fallback.empty()) {
        // Troff joins adjacent lines when it fills a paragraph; .br makes the default start on a
        // line of its own.
        page += ".br\n" + DocTroffBlock("Default: " + DocOneLine(fallback));
      }
      page += ".br\n" + DocTroffBlock(DocRequired(*flag, options) ? "Required." : "Not required.");
    }
  }

  std::vector<const Command*> subs = DocVisibleSubcommands(command);
  if (!subs.empty()) {
    page += ".SH COMMANDS\n";
    for (const Command* sub : subs) {
      page += ".TP\n\\fB" + TroffEscape(sub->name) + "\\fR\n";
      page += DocTroffBlock(DocOneLine(DocLead(*sub)));
      page += ".br\nSee \\fB" + TroffEscape(PageName(DocChildPath(path, *sub))) + "\\fR(1).\n";
    }
  }

  if (path.size() > options.root.size()) {
    std::vector<std::string> parent(path.begin(), path.end() - 1);
    page += ".SH SEE ALSO\n\\fB" + TroffEscape(PageName(parent)) + "\\fR(1)\n";
  }
  return page;
}

// options.root must be the path of the given root command: it begins each page's path, and its
// length decides which page has no parent.
std::vector<DocFile> ReferencePages(const Command& root, const DocsOptions& options) {
  std::vector<DocFile> files;
  DocCollect(root, options.root, options, files);
  return files;
}

// Stops at the first failure and returns it; files written before that stay on disk.
base::Error WriteDocFiles(const std::string& dir, const std::vector<DocFile>& files) {
  for (const DocFile& file : files) {
    std::filesystem::path target = std::filesystem::path(dir) / file.path;
    std::error_code ec;
    // A directory that already exists is not an error here.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      return base::Error::New("create " + target.parent_path().string() + ": " + ec.message());
    }
    // An existing file is replaced, and binary mode keeps the line ends as they are in the text.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << file.text;
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // still reported.
    out.close();
    if (!out) return base::Error::New("write " + target.string() + ": failed");
  }
  return {};
}

}  // namespace cli
