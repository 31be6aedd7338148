/*
 * Compares the tables and trees that the printers draw, mostly as exact text with its padding.
 * Printers that fill a caller's table run through the Table helper, which creates the table, lets
 * the printer fill it and then prints it; those that write to the terminal use ui_ and are read
 * back from out_. Two tests also compare rows made from a selective read with those of the whole
 * record, and some look at nodes or labels directly.
 */
#include "plugin/utils/printers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "plugin/i18n/i18n.h"
#include "plugin/utils/nodes.h"
#include "plugin/utils/rich_records_fixture.h"
#include "sdk/terminal/color.h"

namespace plugin::utils {
namespace {

// Colours are turned off before each test, since escape codes would break the comparison with
// plain text; the translations are loaded because headers and labels are compared in their final
// wording.
class PrintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::terminal::SetColorsEnabled(false);
    plugin::i18n::Init();
  }
  // Output of a caller's table after the printer filled it.
  template <class F>
  std::string Table(std::vector<std::string> headers, F&& fill) {
    std::ostringstream out;
    auto table = sdk::terminal::NewTable(out, std::move(headers));
    fill(*table);
    table->Print();
    return out.str();
  }
  std::istringstream in_;
  std::ostringstream out_, err_;
  sdk::terminal::terminalUI ui_{in_, out_, err_};
};

// Two kinds share the version v1, and the second kind has a target without a label. The version's
// own locator is set to a value that must not appear: the tree builds its locator from the catalog
// and version IDs, as in "cat9.v1".
models::Offering SampleOffering() {
  models::Offering o;
  o.ID = "off-1";
  o.Label = "Redis";
  o.CatalogID = "cat9";
  models::Kind helm;
  helm.TargetKind = "zup";
  models::Version v1;
  v1.ID = "v1";
  v1.Version = "1.0.0";
  v1.VersionLocator = "ignored.value";
  v1.State.Current = "account-published";
  models::Version v2;
  v2.ID = "v2";
  v2.Version = "1.1.0-draft";
  v2.State.Current = "new-draft_state";
  helm.Versions = {v1, v2};
  models::Kind other;
  other.TargetKind = "terraform";
  other.Versions = {v1};
  o.Kinds = {helm, other};
  return o;
}

TEST_F(PrintersTest, CatalogRowsShowDescriptionAndUpdateTime) {
  models::Catalog a;
  a.Label = "Dev";
  a.ID = "c1";
  // Shown as an empty description when it is the whole text; inside a longer text, as in the
  // second catalog, it is printed as it stands.
  a.ShortDescription = "__KT_EMPTY_DESCRIPTION__";
  models::Catalog b;
  b.Label = "Prod";
  b.ID = "c2";
  b.ShortDescription = "x __KT_EMPTY_DESCRIPTION__";
  b.Updated = *base::Timestamp::ParseRFC3339("2020-05-04T12:30:00.25Z");
  // The first catalog has no update time and prints the zero time of year 1. The last column is
  // not padded to its longest cell, just followed by three blanks. A blank row ends the list.
  EXPECT_EQ(Table({"Name", "ID", "Description", "Last Updated"},
                  [&](auto& t) {
                    PrintCatalogs(t, {a, b});
                  }),
            "Name   ID   Description                  Last Updated   \n"
            "Dev    c1                                0001-01-01 00:00:00 +0000 UTC   \n"
            "Prod   c2   x __KT_EMPTY_DESCRIPTION__   2020-05-04 12:30:00.25 +0000 UTC   \n"
            "       \n");
  // An empty list gives one row that says so, without the blank row that follows real catalogs.
  EXPECT_EQ(Table({"Name", "ID"}, [&](auto& t) { PrintCatalogs(t, {}); }),
            "Name      ID   \nResults   No Results   \n");
}

// What a table shows of a catalog read with only the members its rows show is what it shows of
// the whole catalog.
TEST_F(PrintersTest, CatalogRowsReadAllTheyShow) {
  const std::string whole = testing::ShownAlike(
      testing::Rich<models::Catalog>(), CatalogRows::Members(), [&](models::Catalog c) {
        return Table({"Name", "ID", "Description", "Last Updated"}, [&](auto& t) {
          CatalogRows rows(t);
          rows.Add(std::move(c));
          rows.Finish();
        });
      });
  EXPECT_NE(whole.find("label text   id text   short_description text   2021-03-04 05:06:07.5 "),
            std::string::npos)
      << whole;
}

// The same for the search's rows of global catalog entries, every extra column shown.
TEST_F(PrintersTest, ServiceRowsReadAllTheyShow) {
  // The extra columns have to be switched on, or the comparison would say nothing about the
  // members behind them. The row starts with the display name; the later "name text" is the
  // provider's.
  const std::set<std::string> columns = {"group", "provider", "tags"};
  EXPECT_EQ(
      testing::ShownAlike(testing::Rich<models::GCobject>(), ServiceRowMembers(),
                          [&](models::GCobject o) { return ServiceRow(std::move(o), columns); }),
      (std::vector<std::string>{"display_name text", "id text", "kind text", "true", "name text",
                                "tags text,tags text"}));
}

TEST_F(PrintersTest, OfferingTreeShowsKindsVersionsStatesAndLocators) {
  // The first line is the row of the caller's two empty headers. The target "zup" reads
  // "Kubernetes", while "terraform" has no label and leaves a bare connector. Its version still
  // hangs below it, indented with blanks because that kind is the last child.
  EXPECT_EQ(Table({"", ""}, [&](auto& t) { PrintOffering(t, SampleOffering()); }),
            // The tree is one cell of the caller's table, so every line is padded alike.
            "                                                                           \n"
            "Name                ID      Current State          Version Locator      \n"
            "Redis               off-1                                               \n"
            "|__Kubernetes                                                           \n"
            "|  |__1.0.0                 Published to account   cat9.v1              \n"
            "|  |__1.1.0-draft           New-Draft_state        cat9.v2              \n"
            "|__                                                                     \n"
            "   |__1.0.0                 Published to account   cat9.v1              \n");
}

TEST_F(PrintersTest, CatalogsWithOfferingsAndReferences) {
  models::Catalog c;
  c.Label = "Dev";
  c.Offerings = {SampleOffering()};
  EXPECT_EQ(Table({"", ""}, [&](auto& t) { PrintCatalogTree(t, {}); }),
            "             \nResults   No Results   \n");
  models::Plan plan;
  plan.Label = "Lite";
  models::Deployment d;
  d.Label = "us-south";
  plan.Deployments = {d};
  // The plan goes to the second kind, so the first one has nothing to contribute to the tree
  // below.
  c.Offerings[0].Kinds[1].Plans = {plan};
  Node ref = CatalogNode(c, true);
  ASSERT_EQ(ref.Children.size(), 1u);
  EXPECT_EQ(ref.Children[0].Data, (std::vector<std::string>{"Redis", "off-1", ""}));
  // The offering has two kinds but one child: the reference tree has a single level between an
  // offering and its deployments.
  ASSERT_EQ(ref.Children[0].Children.size(), 1u);
  // The third cell is "True" for the deployment and empty for the offering above it.
  EXPECT_EQ(ref.Children[0].Children[0].Children[0].Data,
            (std::vector<std::string>{"us-south", "", "True"}));
}

// Published states have a wording of their own. Other states get a capital at the start and after
// a blank or a hyphen; an underscore does not begin a new word, so "snake_case" becomes
// "Snake_case". An empty state stays empty.
TEST_F(PrintersTest, StateLabels) {
  EXPECT_EQ(StateLabel("orvane-published"), "Published to Orvaners");
  EXPECT_EQ(StateLabel("public-published"), "Published to public");
  EXPECT_EQ(StateLabel("ready"), "Ready");
  EXPECT_EQ(StateLabel("in-review state"), "In-Review State");
  EXPECT_EQ(StateLabel("snake_case"), "Snake_case");
  EXPECT_EQ(StateLabel(""), "");
}

TEST_F(PrintersTest, FiltersPrintScopeRulesAndIdLists) {
  models::FilterSettings f;
  f.IncludeAll = false;
  // The tag "orvane_created" is printed as "Orvane", while "x" has no label and is printed
  // unchanged.
  f.CategoryFilters["provider"] = {true, models::FilterTerms{{"orvane_created", "x"}}};
  // With no excluded IDs set, the output has a list for the included ones alone.
  f.IDFilter.Include = models::FilterTerms{{"id1", "id2"}};
  PrintFilters(ui_, f);
  EXPECT_EQ(out_.str(),
            "                                    \n"
            "Excluding Orvane Cloud Catalog   \n\n"
            "Type       Include   Tags   \n"
            "Provider   true      Orvane,x   \n\n"
            "Include   \n"
            "id1   \n"
            "id2   \n\n");
}

TEST_F(PrintersTest, StatusTables) {
  models::ValidationStatus v;
  v.State = "valid";
  v.Validated = "2020-01-01T00:00:00Z";
  PrintValidateStatus(ui_, v);
  models::PreinstallStatus p;
  p.Phase = "Running";
  PrintPreinstallStatus(ui_, p);
  // Both printers write to the same stream, so the two tables follow one another, each closed by a
  // row of blanks.
  EXPECT_EQ(out_.str(),
            "State   Time   \nValid   2020-01-01T00:00:00Z   \n        \n"
            "Phase   \nRunning   \n   \n");
}

TEST_F(PrintersTest, EveryValidationState) {
  struct Case {
    const char* state;
    const char* row;  // the row below the headers: the state's label and, where shown, the time
  } cases[] = {
      {"", "Not yet validated      "},      {"valid", "Valid   t   "},
      {"expired", "Expired   t   "},        {"invalid", "Invalid   t   "},
      {"in_progress", "In Progress      "}, {"queued", "           "},
  };
  // The time is set in every case, yet it is left out for the empty, "in_progress" and "queued"
  // states. A state without a label leaves its cell blank: "queued" gives 11 blanks, 5 for the
  // width of "State" and 3 after each of the two cells.
  for (const Case& c : cases) {
    // Empties the stream, so that the second line found below belongs to this case's table.
    out_.str("");
    models::ValidationStatus v;
    v.State = c.state;
    v.Validated = "t";
    PrintValidateStatus(ui_, v);
    const std::string text = out_.str();
    const std::size_t begin = text.find('\n') + 1;
    EXPECT_EQ(text.substr(begin, text.find('\n', begin) - begin), c.row) << c.state;
  }
}

TEST_F(PrintersTest, CategoryTablesTolerateMalformedDocuments) {
  // The second document has plain strings where an object by language and a list are expected, and
  // the third is a bare number. Both still take a row, with blank cells, and do not stop the
  // listing.
  std::vector<json::Any> categories = {
      json::Any::parse(R"({"display_name":{"en":"Storage"},"tags":["storage","disk"],
                           "description":{"en":"Keep data"}})"),
      json::Any::parse(R"({"display_name":"flat","tags":"none"})"), json::Any(3)};
  PrintCategories(ui_, categories);
  EXPECT_EQ(out_.str(),
            "Name      Tags           Description   \n"
            "Storage   storage,disk   Keep data   \n"
            "                            \n"
            "                            \n");
  models::AvailableFilters labels;
  labels.FormatKindFilters = {"helm"};
  out_.str("");
  PrintFilterLabels(ui_, labels);
  // Checks the first table and the start of the next title: lines of 24 and 26 characters, an
  // empty line and 9 letters make 60.
  EXPECT_EQ(out_.str().substr(0, 60),
            "Offering format   ID   \nHelm charts       helm   \n\nComplianc");
}

}  // namespace
}  // namespace plugin::utils
