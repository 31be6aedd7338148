/*
 * Checks the reference pages generated from a command tree, in Markdown and as troff man pages.
 * Page texts are compared in full for a sample leaf, and for a group in Markdown, because escaping
 * depends on where a text lands: a table cell, a code span or the start of a troff line. Further
 * tests walk the whole test tree for the list of pages and write files below a temporary
 * directory. DocsOptions carries the root path, the source name and the rule for required options.
 */
#include "cli/docs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/test_tree.h"
#include "support/test_util.h"

namespace cli {
namespace {

/// Options whose "catalog" option counts as required.
DocsOptions CatalogRequired() {
  DocsOptions options;
  options.root = {"skyctl", "catalog"};
  options.source = "zendel";
  // Compares the long name, so an option declared as "catalog, c" matches.
  options.required = [](const Flag& flag) { return LongName(flag) == "catalog"; };
  return options;
}

/// A leaf with every kind of option the pages distinguish: a required text option, a text
/// option with a default, a switch, and a hidden option; help texts with troff and Markdown
/// specials.
Command SampleLeaf() {
  Command leaf;
  leaf.name = "get";
  leaf.usage = "skyctl catalog offering get --catalog CATALOG [--output OUTPUT]";
  // The second line starts with a dot, which troff would take for a request if it were not
  // escaped.
  leaf.description = "Get an offering.\n.Second line";
  leaf.category = "Information Category";
  leaf.aliases = {"g"};
  // The backslash is special in both formats; the bar in the next option would end a Markdown
  // table cell.
  leaf.flags.push_back(std::make_shared<StringFlag>("catalog, c", "Name or ID; a\\b."));
  leaf.flags.push_back(std::make_shared<StringFlag>("output", "Format: json|csv.", "table"));
  leaf.flags.push_back(std::make_shared<BoolFlag>("public", "'Public' <catalog>."));
  auto secret = std::make_shared<StringFlag>("secret", "Not shown.");
  // Nothing of this option may show on a page, neither its name nor its help text.
  secret->hidden = true;
  leaf.flags.push_back(secret);
  return leaf;
}

// The last word names the page itself; the words before it name the parent page that "See also"
// links to.
const std::vector<std::string> kLeafPath = {"skyctl", "catalog", "offering", "get"};

TEST(DocsTest, TroffEscapeKeepsTextFromBeingReadAsRequests) {
  struct Case {
    std::string text;
    std::string want;
  };
  // A dot or quote is special to troff only at the start of a line, so it gets \& there and stays
  // as it is elsewhere, as in "mid. line 'kept'". Backslashes become \e, so a \fB in the text
  // prints as such and does not switch the font.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"--catalog -c", "\\-\\-catalog \\-c"},
      {"a\\b", "a\\eb"},
      {".TH injected", "\\&.TH injected"},
      {"'quote at start", "\\&'quote at start"},
      {"mid. line 'kept'", "mid. line 'kept'"},
      {"one\n.two\n'three", "one\n\\&.two\n\\&'three"},
      {"\\fBnot bold", "\\efBnot bold"},
  };
  for (const Case& c : cases) EXPECT_EQ(TroffEscape(c.text), c.want) << c.text;
}

TEST(DocsTest, PageNameJoinsTheWordsWithDashes) {
  // The same name serves as file name and link target, so a change here moves pages and links
  // together.
  EXPECT_EQ(PageName(kLeafPath), "skyctl-catalog-offering-get");
  EXPECT_EQ(PageName({"skyctl", "catalog"}), "skyctl-catalog");
}

// Table cells escape the backslash, bar and angle brackets, while the usage block and code spans
// keep their text as written. A switch shows false as its default; a text option without a default
// gets an empty cell.
TEST(DocsTest, MarkdownLeafPageShowsDefaultsRequiredMarksAndNoHiddenOption) {
  EXPECT_EQ(MarkdownPage(SampleLeaf(), kLeafPath, CatalogRequired()),
            "# skyctl catalog offering get\n"
            "\n"
            "Get an offering.\n"
            ".Second line\n"
            "\n"
            "## Usage\n"
            "\n"
            "```\n"
            "skyctl catalog offering get --catalog CATALOG [--output OUTPUT]\n"
            "```\n"
            "\n"
            "Category: Information Category\n"
            "\n"
            "Aliases: `g`\n"
            "\n"
            "## Options\n"
            "\n"
            "| Option | Description | Default | Required |\n"
            "| --- | --- | --- | --- |\n"
            "| `--catalog value, -c value` | Name or ID; a\\\\b. |  | yes |\n"
            "| `--output value` | Format: json\\|csv. | `table` | no |\n"
            "| `--public` | 'Public' \\<catalog\\>. | `false` | no |\n"
            "\n"
            "See also: [`skyctl catalog offering`](skyctl-catalog-offering.md)\n");
}

// The NAME line joins the description's lines with a space, which puts the dot of ".Second line"
// in mid-line, where it needs no \&. Under DESCRIPTION the same line starts with the dot and does
// need it. The \fB and \fR around option names are the page's own markup and stay unescaped.
TEST(DocsTest, ManLeafPageEscapesEveryHelpText) {
  EXPECT_EQ(ManPage(SampleLeaf(), kLeafPath, CatalogRequired()),
            ".TH \"SKYCTL\\-CATALOG\\-OFFERING\\-GET\" \"1\" \"\" \"zendel\" \"skyctl catalog\"\n"
            ".SH NAME\n"
            "skyctl\\-catalog\\-offering\\-get \\- Get an offering. .Second line\n"
            ".SH SYNOPSIS\n"
            "skyctl catalog offering get \\-\\-catalog CATALOG [\\-\\-output OUTPUT]\n"
            ".SH DESCRIPTION\n"
            "Get an offering.\n"
            "\\&.Second line\n"
            ".PP\n"
            "Category: Information Category\n"
            ".PP\n"
            "Aliases: g\n"
            ".SH OPTIONS\n"
            ".TP\n"
            "\\fB\\-\\-catalog value, \\-c value\\fR\n"
            "Name or ID; a\\eb.\n"
            ".br\n"
            "Required.\n"
            ".TP\n"
            "\\fB\\-\\-output value\\fR\n"
            "Format: json|csv.\n"
            ".br\n"
            "Default: table\n"
            ".br\n"
            "Not required.\n"
            ".TP\n"
            "\\fB\\-\\-public\\fR\n"
            "\\&'Public' <catalog>.\n"
            ".br\n"
            "Default: false\n"
            ".br\n"
            "Not required.\n"
            ".SH SEE ALSO\n"
            "\\fBskyctl\\-catalog\\-offering\\fR(1)\n");
}

TEST(DocsTest, WithoutARequiredRuleNoOptionIsMarkedRequired) {
  DocsOptions options = CatalogRequired();
  // An empty rule is allowed and means that no option is required.
  options.required = nullptr;
  std::string markdown = MarkdownPage(SampleLeaf(), kLeafPath, options);
  // Searches for the cell, because the column heading contains the word Required in any case.
  EXPECT_EQ(markdown.find("| yes |"), std::string::npos) << markdown;
  std::string man = ManPage(SampleLeaf(), kLeafPath, options);
  // The line break and the capital letter keep "Not required." from matching.
  EXPECT_EQ(man.find("\nRequired."), std::string::npos) << man;
}

TEST(DocsTest, ColourSequencesOfStageLabelsAreLeftOut) {
  Command leaf;
  leaf.name = "old";
  // Descriptions may carry terminal colours around a stage label; the pages must keep the label
  // and drop the sequences.
  leaf.description = "\x1b[33m[Deprecated] \x1b[0mOld command.";
  std::vector<std::string> path = {"skyctl", "catalog", "old"};
  std::string markdown = MarkdownPage(leaf, path, CatalogRequired());
  // Markdown escapes the brackets, which could otherwise be read as a link; troff gives them no
  // such meaning, so the man page keeps them plain.
  EXPECT_NE(markdown.find("\n\\[Deprecated\\] Old command.\n"), std::string::npos) << markdown;
  std::string man = ManPage(leaf, path, CatalogRequired());
  EXPECT_NE(man.find(" \\- [Deprecated] Old command.\n"), std::string::npos) << man;
  EXPECT_EQ(markdown.find('\x1b'), std::string::npos);
  EXPECT_EQ(man.find('\x1b'), std::string::npos);
}

class DocsTreeTest : public ::testing::Test {
 protected:
  DocsTreeTest() {
    // The page functions take a Command, so the app's commands and description are copied into one
    // that stands for the root.
    root_.subcommands = app_.commands;
    root_.description = app_.description;
  }

  std::ostringstream out_;
  testing::Call call_;
  App app_ = testing::MakeApp(out_, &call_);
  Command root_;
};

TEST_F(DocsTreeTest, GroupPageListsVisibleSubcommandsInHelpOrderWithLinks) {
  const Command& offering = *FindCommand(root_.subcommands, "offering");
  // Here get comes before list, though the tree holds list first: the page orders by category, and
  // get has none.
  EXPECT_EQ(MarkdownPage(offering, {"skyctl", "catalog", "offering"}, CatalogRequired()),
            "# skyctl catalog offering\n"
            "\n"
            "View and Modify offering.\n"
            "\n"
            "## Usage\n"
            "\n"
            "```\n"
            "skyctl catalog offering command [command options] [arguments...]\n"
            "```\n"
            "\n"
            "Category: Offering Management Commands\n"
            "\n"
            "Aliases: `o`\n"
            "\n"
            "## Subcommands\n"
            "\n"
            "| Command | Category | Summary |\n"
            "| --- | --- | --- |\n"
            "| [`get`](skyctl-catalog-offering-get.md) |  | Get an offering. |\n"
            "| [`list`](skyctl-catalog-offering-list.md) | Information Category | "
            "List offerings |\n"
            "\n"
            "See also: [`skyctl catalog`](skyctl-catalog.md)\n");
  std::string man = ManPage(offering, {"skyctl", "catalog", "offering"}, CatalogRequired());
  // Matches the section only up to the name of list, so the entry for get is checked in full. The
  // hidden subcommand is checked separately below.
  EXPECT_NE(man.find(".SH COMMANDS\n"
                     ".TP\n"
                     "\\fBget\\fR\n"
                     "Get an offering.\n"
                     ".br\n"
                     "See \\fBskyctl\\-catalog\\-offering\\-get\\fR(1).\n"
                     ".TP\n"
                     "\\fBlist\\fR\n"),
            std::string::npos)
      << man;
  EXPECT_EQ(man.find("secret"), std::string::npos) << man;
}

TEST_F(DocsTreeTest, ReferencePagesCoverEveryVisibleCommandAndNothingHidden) {
  std::vector<std::string> paths;
  // Pages come in tree order, a group directly before its subcommands, and not in the category
  // order used on a group's page.
  for (const DocFile& file : ReferencePages(root_, CatalogRequired())) paths.push_back(file.path);
  std::vector<std::string> want;
  for (const char* name :
       {"skyctl-catalog", "skyctl-catalog-search", "skyctl-catalog-create", "skyctl-catalog-get",
        "skyctl-catalog-offerings", "skyctl-catalog-offering", "skyctl-catalog-offering-list",
        "skyctl-catalog-offering-get"}) {
    // Two files per command, Markdown first: 8 visible commands give 16 paths.
    want.push_back(std::string("commands/") + name + ".md");
    want.push_back(std::string("man/man1/") + name + ".1");
  }
  EXPECT_EQ(paths, want);
}

TEST_F(DocsTreeTest, TheRootPageHasNoParentLink) {
  // The path equals options.root, so the page counts as the top although the word skyctl stands
  // before catalog.
  std::string markdown = MarkdownPage(root_, {"skyctl", "catalog"}, CatalogRequired());
  EXPECT_EQ(markdown.find("See also"), std::string::npos) << markdown;
  EXPECT_NE(markdown.find("[`offering`](skyctl-catalog-offering.md)"), std::string::npos);
  EXPECT_EQ(markdown.find("`old`"), std::string::npos) << markdown;
}

TEST(DocsWriteTest, WritesEveryFileBelowTheDirectory) {
  testutil::TempDir dir;
  ASSERT_TRUE(
      WriteDocFiles(dir.Join("docs"), {{"commands/a.md", "A\n"}, {"man/man1/a.1", "B"}}).ok());
  EXPECT_EQ(testutil::ReadFile(dir.Join("docs/commands/a.md")), "A\n");
  EXPECT_EQ(testutil::ReadFile(dir.Join("docs/man/man1/a.1")), "B");
}

TEST(DocsWriteTest, AFolderThatCannotBeMadeIsAnError) {
  testutil::TempDir dir;
  // A plain file takes the name of the folder, so no folder can be made there.
  testutil::WriteFile(dir.Join("docs"), "a file, not a folder");
  base::Error err = WriteDocFiles(dir.Join("docs"), {{"commands/a.md", "A\n"}});
  EXPECT_FALSE(err.ok());
  // The message has to name the path, or the user could not tell which folder failed.
  EXPECT_NE(err.message().find("docs"), std::string::npos) << err.message();
}

}  // namespace
}  // namespace cli
