#pragma once
// The reference pages of the `catalog` commands: the command tree built as a run builds it, with
// the English help texts, turned into Markdown and man pages (cli/docs.h).

#include <memory>
#include <vector>

#include "cli/command.h"
#include "cli/docs.h"

namespace plugin {

/// The command tree of a run with English help texts, under a root group that stands for
/// "skyctl catalog". The actions are bound to a factory with no configuration on disk and
/// streams that go nowhere; the tree is for reading, not for running.
class ReferenceTree {
 public:
  /// Builds the tree; switches the plug-in's translation function to English, rebuilds the flag
  /// catalogue and sets the behaviour levels of a run without KT_BETA_VERSION, as a run's start
  /// does.
  ReferenceTree();
  ~ReferenceTree();
  ReferenceTree(const ReferenceTree&) = delete;
  ReferenceTree& operator=(const ReferenceTree&) = delete;

  /// The root group; its subcommands are the top-level commands.
  const cli::Command& root() const { return root_; }

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  cli::Command root_;
};

/// Root words, footer and required marks of the plug-in's pages.
cli::DocsOptions ReferenceDocsOptions();

/// Every reference page of the plug-in ("commands/*.md", "man/man1/*.1").
std::vector<cli::DocFile> ReferencePages();

}  // namespace plugin
