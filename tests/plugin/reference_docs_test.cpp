/*
 * Compares the reference pages committed under docs/ with the pages generated from the current
 * command tree. One test writes all pages to a temporary directory and compares file lists and
 * contents; another walks the visible commands and looks for a Markdown page and a man page for
 * each. The rest check the generated text itself, namely that the active language does not leak
 * into it and that required options are marked. The failure messages about committed files end
 * with the command that regenerates them.
 */
#include "plugin/reference_docs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "plugin/i18n/i18n.h"
#include "plugin/i18n/translator.h"
#include "sdk/i18n/assets.h"
#include "sdk/i18n/store.h"
#include "support/test_util.h"

namespace plugin {
namespace {

namespace fs = std::filesystem;

// Points into the source tree, so the build has to define ZENDEL_SOURCE_DIR and the tests read the
// committed files in place.
const fs::path kDocsDir = fs::path(ZENDEL_SOURCE_DIR) / "docs";
constexpr char kRegenerate[] = "; run `make docs` and commit docs/";

/// The generated files below `dir` ("commands/x.md", "man/man1/x.1"), sorted.
std::set<std::string> ReferenceFilesIn(const fs::path& dir) {
  std::set<std::string> files;
  for (const char* folder : {"commands", "man/man1"}) {
    // directory_iterator throws on a missing folder. Skipping it lets the test list the absent
    // pages one by one instead.
    if (!fs::is_directory(dir / folder)) continue;
    for (const auto& entry : fs::directory_iterator(dir / folder)) {
      // Paths relative to `dir` with forward slashes make names from the temporary directory and
      // from docs/ directly comparable.
      files.insert(fs::relative(entry.path(), dir).generic_string());
    }
  }
  return files;
}

void CollectVisible(const cli::Command& command, std::vector<std::string> path,
                    std::vector<std::string>& names) {
  // Parents are recorded before their children. A hidden command is passed over together with
  // everything below it, and each child gets its own copy of the path so that siblings do not add
  // to each other's names.
  names.push_back(cli::PageName(path));
  for (const cli::Command& sub : command.subcommands) {
    if (sub.hidden) continue;
    std::vector<std::string> below = path;
    below.push_back(sub.name);
    CollectVisible(sub, below, names);
  }
}

TEST(ReferenceDocsTest, CommittedPagesAreCurrent) {
  testutil::TempDir dir;
  ASSERT_TRUE(cli::WriteDocFiles(dir.path().string(), ReferencePages()).ok());

  std::set<std::string> fresh = ReferenceFilesIn(dir.path());
  std::set<std::string> committed = ReferenceFilesIn(kDocsDir);
  for (const std::string& file : fresh) {
    EXPECT_TRUE(committed.count(file)) << "docs/" << file << " is missing" << kRegenerate;
  }
  for (const std::string& file : committed) {
    EXPECT_TRUE(fresh.count(file)) << "docs/" << file << " belongs to no command" << kRegenerate;
  }
  for (const std::string& file : fresh) {
    // A missing page was already reported by the first loop, so it is not read here.
    if (!committed.count(file)) continue;
    // Comparing inside EXPECT_TRUE keeps a failure to one line, where EXPECT_EQ would print both
    // pages in full.
    EXPECT_TRUE(testutil::ReadFile((kDocsDir / file).string()) ==
                testutil::ReadFile((dir.path() / file).string()))
        << "docs/" << file << " is out of date" << kRegenerate;
  }
}

TEST(ReferenceDocsTest, EveryCommandOfTheTreeHasItsPages) {
  std::vector<std::string> names;
  {
    ReferenceTree tree;
    // The collected names are strings of their own, so they stay valid after the tree goes out of
    // scope.
    CollectVisible(tree.root(), ReferenceDocsOptions().root, names);
  }
  // The top level and the groups below it, at the least.
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    EXPECT_TRUE(fs::is_regular_file(kDocsDir / "commands" / (name + ".md"))) << name << kRegenerate;
    EXPECT_TRUE(fs::is_regular_file(kDocsDir / "man" / "man1" / (name + ".1")))
        << name << kRegenerate;
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "skyctl-catalog-offering-get"), names.end());
}

TEST(ReferenceDocsTest, PagesAreEnglishWhateverLanguageWasActive) {
  std::vector<cli::DocFile> english = ReferencePages();
  i18n::SetT(i18n::LoadLocale(sdk::i18n::ProcessStore(), sdk::i18n::EmbeddedAssets(), "de_DE"));
  std::vector<cli::DocFile> after_german = ReferencePages();
  // The English texts are restored before the first assertion, because a failing ASSERT returns at
  // once and would leave German active for later tests.
  i18n::Init();
  ASSERT_EQ(english.size(), after_german.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(english[i].text, after_german[i].text) << english[i].path;
  }
}

TEST(ReferenceDocsTest, RequiredOptionsAreMarkedFromTheUsageMarks) {
  for (const cli::DocFile& file : ReferencePages()) {
    if (file.path != "commands/skyctl-catalog-offering-get.md") continue;
    EXPECT_NE(file.text.find(
                  "| `--catalog value, -c value` | Specify the catalog name or ID. |  | yes |"),
              std::string::npos)
        << file.text;
    // Shows that the optional --output row exists, before the next check looks for a "yes" in its
    // last column.
    EXPECT_NE(file.text.find("| `--output value` |"), std::string::npos) << file.text;
    EXPECT_EQ(file.text.find("--output value` | Optional: Specify output format, only JSON is "
                             "supported now. The default is terminal display. |  | yes"),
              std::string::npos)
        << file.text;
    return;
  }
  // Reached only when the loop found no such page, so renaming the command cannot make this test
  // pass unnoticed.
  ADD_FAILURE() << "no page for skyctl catalog offering get";
}

}  // namespace
}  // namespace plugin
