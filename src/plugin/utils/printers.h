#pragma once
// Result printers: the only code that turns result records into text tables. Printers given the
// caller's table only add rows; printers given the terminal UI make and print their own tables.

#include <set>
#include <string>
#include <vector>

#include "json/codec.h"
#include "json/select.h"
#include "plugin/models/catalog.h"
#include "plugin/models/filter.h"
#include "plugin/models/global_catalog.h"
#include "plugin/models/offering.h"
#include "plugin/models/validation.h"
#include "plugin/ui/treeTable/tree_table.h"
#include "sdk/terminal/table.h"
#include "sdk/terminal/ui.h"

namespace plugin::utils {

/// Rows of Name, ID, Description, Last Updated (a "No Results" row for an empty list).
void PrintCatalogs(sdk::terminal::Table& table, const std::vector<models::Catalog>& catalogs);
/// The rows of PrintCatalogs added one catalog at a time, as catalogs arrive.
class CatalogRows {
 public:
  /// The members of a catalog a row shows, for reading no others.
  static const json::Select<models::Catalog>& Members();

  explicit CatalogRows(sdk::terminal::Table& table) : table_(table) {}
  void Add(const models::Catalog& catalog);
  /// The same, taking the catalog's texts instead of copying them.
  void Add(models::Catalog&& catalog);
  /// Adds the closing rows; call once, after the last catalog.
  void Finish();

 private:
  void AddRow(std::string label, std::string id, std::string description,
              const base::Timestamp& updated);

  sdk::terminal::Table& table_;
  bool any_ = false;
};
/// The search's row of a global catalog entry: Name (the English display name), ID, Kind, then
/// Group, Provider and Tags for the extra columns named in `columns`.
std::vector<std::string> ServiceRow(models::GCobject&& object,
                                    const std::set<std::string>& columns);
/// The members of an entry that ServiceRow shows, for reading no others.
const json::Select<models::GCobject>& ServiceRowMembers();

/// One row holding the tree of the given roots, which are let go as the tree is drawn.
void PrintTree(sdk::terminal::Table& table, std::vector<ui::treeTable::Node> roots);
/// One row holding the tree of the catalogs (nodes made by CatalogNode); a "No Results" row
/// when there are none.
void PrintCatalogTree(sdk::terminal::Table& table, std::vector<ui::treeTable::Node> roots);
/// One row holding the tree of one offering.
void PrintOffering(sdk::terminal::Table& table, const models::Offering& offering);

/// Whether the public catalog is included, the category rules, and the id lists.
void PrintFilters(sdk::terminal::UI& ui, const models::FilterSettings& filters);
/// The values each filter rule accepts, one table per rule key.
void PrintFilterLabels(sdk::terminal::UI& ui, const models::AvailableFilters& filters);
/// Name, Tags, Description of each category object.
void PrintCategories(sdk::terminal::UI& ui, const std::vector<json::Any>& categories);
/// The state of the last validation and its time.
void PrintValidateStatus(sdk::terminal::UI& ui, const models::ValidationStatus& status);
/// The phase of the preinstall job.
void PrintPreinstallStatus(sdk::terminal::UI& ui, const models::PreinstallStatus& status);

/// "<display_name.en>" of a category object, "" when it has none.
std::string CategoryName(const json::Any& category);
/// The category object's "tags" texts (non-texts are left out).
std::vector<std::string> CategoryTags(const json::Any& category);

}  // namespace plugin::utils
