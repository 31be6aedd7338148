/*
 * Lays result records out as rows of text tables. Trees take the longest path: a TreeTable draws
 * the nodes into a stream whose buffer, LineRows, cuts the text at line feeds and adds each line
 * to the caller's table. Catalog lists go through CatalogRows, which remembers whether it has
 * added a row and picks its closing row from that. Functions given the UI fill and print one table
 * before they start the next, so the order of calls is the order on screen.
 */
#include "plugin/utils/printers.h"

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string_view>

#include "plugin/i18n/i18n.h"
#include "plugin/utils/csv.h"
#include "plugin/utils/nodes.h"

namespace plugin::utils {

using plugin::i18n::T;

namespace {

// AddRow compares whole descriptions with this marker and shows a match as an empty cell.
constexpr std::string_view kEmptyDescription = "__KT_EMPTY_DESCRIPTION__";

// Separators go by position, so empty parts keep their place: an empty text and a join to ",a".
std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += sep;
    out += parts[i];
  }
  return out;
}

// Text written to it becomes rows of a table, one per line: what the table would make of the
// whole text as one cell, without the text ever being held whole.
class LineRows : public std::streambuf {
 public:
  explicit LineRows(sdk::terminal::Table& table) : table_(table) {}
  // The last line, also when it does not end with a line feed; one empty row for no text.
  void Finish() {
    // After "a\nb" the b is still waiting here and becomes the second row. After "a\n" nothing
    // waits and no further row is added.
    if (!line_.empty() || !added_) AddRow();
  }

 protected:
  // No put area is ever set, so single characters arrive here and take the same path as blocks.
  // For end-of-file there is nothing to store, and the result must differ from eof because eof
  // would signal failure.
  int_type overflow(int_type ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    xsputn(&c, 1);
    return ch;
  }
  // A line may be spread over several calls: "ab\ncd" adds the row ab and keeps cd, and a
  // following "e\n" adds the row cde. The full count is returned because all the text has been
  // taken.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::string_view rest(text, static_cast<std::size_t>(count));
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      line_.append(rest.substr(0, end));
      AddRow();
      rest.remove_prefix(end + 1);
    }
    line_.append(rest);
    return count;
  }

 private:
  void AddRow() {
    std::vector<std::string> row;
    row.push_back(std::move(line_));
    // A moved-from string has an unspecified value, so it is emptied before the next line is
    // appended to it.
    line_.clear();
    // A line of the tree's own table: its cells were made visible there, its colours stay.
    table_.AddShown(std::move(row));
    added_ = true;
  }

  sdk::terminal::Table& table_;
  std::string line_;
  bool added_ = false;
};

}  // namespace

void PrintTree(sdk::terminal::Table& table, std::vector<Node> roots) {
  // Declared before the stream, which keeps a pointer to it, and therefore destroyed after it.
  LineRows rows(table);
  std::ostream out(&rows);
  ui::treeTable::TreeTable tree(out,
                                {T("Name"), T("ID"), T("Current State"), T("Version Locator")});
  for (auto& root : roots) tree.Add(std::move(root));
  // The nodes have been moved into the tree, so this drops only their empty shells before the
  // drawing starts.
  roots.clear();
  tree.Print();
  // The flush comes before Finish, which treats what it holds as the last line. Text arriving
  // later would start another row.
  out.flush();
  rows.Finish();
}

namespace {

// The object is raw JSON, so the type is tested at every step, and a missing or unexpected value
// gives an empty text.
std::string English(const json::Any& object, const char* member) {
  if (!object.is_object()) return "";
  auto it = object.find(member);
  if (it == object.end() || !it->is_object()) return "";
  auto en = it->find("en");
  return en != it->end() && en->is_string() ? en->get<std::string>() : "";
}

}  // namespace

std::string CategoryName(const json::Any& category) { return English(category, "display_name"); }

std::vector<std::string> CategoryTags(const json::Any& category) {
  std::vector<std::string> tags;
  if (!category.is_object()) return tags;
  auto it = category.find("tags");
  if (it == category.end() || !it->is_array()) return tags;
  for (const auto& t : *it) {
    if (t.is_string()) tags.push_back(t.get<std::string>());
  }
  return tags;
}

// Has to name the members that both Add overloads pass to AddRow.
const json::Select<models::Catalog>& CatalogRows::Members() {
  using models::Catalog;
  static const json::Select<Catalog> kMembers{
      json::KeyPath<&Catalog::ID>(), json::KeyPath<&Catalog::Label>(),
      json::KeyPath<&Catalog::ShortDescription>(), json::KeyPath<&Catalog::Updated>()};
  return kMembers;
}

void CatalogRows::Add(const models::Catalog& c) {
  AddRow(c.Label, c.ID, c.ShortDescription, c.Updated);
}

void CatalogRows::Add(models::Catalog&& c) {
  // The time stamp is only read for display, so it is not moved like the three texts.
  AddRow(std::move(c.Label), std::move(c.ID), std::move(c.ShortDescription), c.Updated);
}

void CatalogRows::AddRow(std::string label, std::string id, std::string description,
                         const base::Timestamp& updated) {
  // Finish relies on this flag to tell a list that had catalogs from an empty one.
  any_ = true;
  if (description == kEmptyDescription) description.clear();
  // Built in place: a braced list would copy every text.
  std::vector<std::string> cells;
  cells.reserve(4);
  cells.push_back(std::move(label));
  cells.push_back(std::move(id));
  cells.push_back(std::move(description));
  cells.push_back(updated.Display());
  table_.Add(std::move(cells));
}

void CatalogRows::Finish() {
  // After real rows a blank row closes the list. Otherwise the "No Results" row is the only one.
  if (any_) {
    table_.Add({""});
  } else {
    table_.Add({T("Results"), T("No Results"), T("")});
  }
}

void PrintCatalogs(sdk::terminal::Table& table, const std::vector<models::Catalog>& catalogs) {
  CatalogRows rows(table);
  for (const auto& c : catalogs) rows.Add(c);
  rows.Finish();
}

std::vector<std::string> ServiceRow(models::GCobject&& o, const std::set<std::string>& columns) {
  std::vector<std::string> row = {std::move(o.OverviewUI.En.DisplayName), std::move(o.ID),
                                  std::move(o.Kind)};
  // Still valid after the moves above: those took the display name, ID and Kind, while this reads
  // Group, Provider and Tags.
  AppendExtraFields(row, o, columns);
  return row;
}

// The name here is the English display name, whereas CSVFieldMembers selects Name, so the two
// selections are not interchangeable.
const json::Select<models::GCobject>& ServiceRowMembers() {
  using models::GCobject;
  static const json::Select<GCobject> kMembers =
      json::Select<GCobject>(json::KeyPath<&GCobject::OverviewUI, &models::GCOverviewUI::En,
                                           &models::GCOverviewText::DisplayName>(),
                             json::KeyPath<&GCobject::ID>(), json::KeyPath<&GCobject::Kind>())
          .With(ExtraFieldMembers());
  return kMembers;
}

void PrintCatalogTree(sdk::terminal::Table& table, std::vector<Node> roots) {
  if (roots.empty()) {
    table.Add({T("Results"), T("No Results")});
    return;
  }
  PrintTree(table, std::move(roots));
}

void PrintOffering(sdk::terminal::Table& table, const models::Offering& offering) {
  PrintTree(table, {OfferingNode(offering)});
}

void PrintFilters(sdk::terminal::UI& ui, const models::FilterSettings& filters) {
  auto scope = ui.Table({"", ""});
  scope->Add(
      {filters.IncludeAll ? "Including Orvane Cloud Catalog" : "Excluding Orvane Cloud Catalog"});
  scope->Print();
  ui.Say("");

  if (!filters.CategoryFilters.empty()) {
    auto rules = ui.Table({"Type", "Include", "Tags"});
    for (const auto& [type, rule] : filters.CategoryFilters) {
      std::vector<std::string> terms;
      // A rule without a filter still gets its row, with an empty Tags cell.
      if (rule.Filter) {
        for (const auto& term : rule.Filter->SearchTerms) terms.push_back(T(term));
      }
      rules->Add({T(type), rule.Include ? "true" : "false", Join(terms, ",")});
    }
    rules->Print();
    ui.Say("");
  }

  const auto& ids = filters.IDFilter;
  // An absent list and an empty one are treated alike: neither a header nor a blank line is
  // printed.
  auto print_terms = [&ui](const std::optional<models::FilterTerms>& terms, const char* header) {
    if (!terms || terms->SearchTerms.empty()) return;
    auto table = ui.Table({header});
    for (const auto& term : terms->SearchTerms) table->Add({term});
    table->Print();
    ui.Say("");
  };
  print_terms(ids.Include, "Include");
  print_terms(ids.Exclude, "Exclude");
}

void PrintFilterLabels(sdk::terminal::UI& ui, const models::AvailableFilters& filters) {
  // Pointers keep the lists from being copied, and the order here is the order of the printed
  // tables.
  const std::pair<const char*, const json::List<std::string>*> lists[] = {
      {"format_kind", &filters.FormatKindFilters},
      {"compliance", &filters.ComplianceFilters},
      {"deployment_target", &filters.TargetFilters},
      {"release", &filters.ReleaseFilters},
      {"pricing_plan", &filters.PricingFilters},
      {"provider", &filters.ProviderFilters},
      {"type", &filters.TypeFilters},
  };
  for (const auto& [key, values] : lists) {
    auto table = ui.Table({T(key), "ID"});
    // The translated label stands beside the untranslated value, so the ID column reads the same
    // in every language.
    for (const auto& v : *values) table->Add({T(v), v});
    table->Print();
    ui.Say("");
  }
  // Categories come apart from the loop because they are JSON objects with tags, not plain texts.
  auto table = ui.Table({T("category"), "Tags"});
  for (const auto& category : filters.CategoryFilters) {
    table->Add({CategoryName(category), Join(CategoryTags(category), ",")});
  }
  table->Print();
}

void PrintCategories(sdk::terminal::UI& ui, const std::vector<json::Any>& categories) {
  auto table = ui.Table({"Name", "Tags", "Description"});
  for (const auto& category : categories) {
    table->Add({CategoryName(category), Join(CategoryTags(category), ","),
                English(category, "description")});
  }
  table->Print();
}

void PrintValidateStatus(sdk::terminal::UI& ui, const models::ValidationStatus& status) {
  auto table = ui.Table({"State", "Time"});
  // A time is shown only for valid, expired and invalid. A state that is not listed gives a blank
  // row, so a new one needs its own branch to be visible.
  const std::string& s = status.State;
  if (s.empty()) {
    table->Add({T("Not yet validated"), ""});
  } else if (s == "valid") {
    table->Add({T("Valid"), status.Validated});
  } else if (s == "expired") {
    table->Add({T("Expired"), status.Validated});
  } else if (s == "invalid") {
    table->Add({T("Invalid"), status.Validated});
  } else if (s == "in_progress") {
    table->Add({T("In Progress"), ""});
  } else {
    table->Add({"", ""});
  }
  table->Add({""});
  table->Print();
}

void PrintPreinstallStatus(sdk::terminal::UI& ui, const models::PreinstallStatus& status) {
  auto table = ui.Table({"Phase"});
  // The phase is shown exactly as received, without translation.
  table->Add({status.Phase});
  table->Add({""});
  table->Print();
}

}  // namespace plugin::utils
