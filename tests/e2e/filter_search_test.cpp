// Visibility filters and the public catalog's search through the executable against the
// stand-in services: the records the filters live in, read back after every write, and the
// search as a table, JSON, CSV and field paths.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "e2e/e2e_util.h"
#include "sandbox/exchange.h"

namespace e2e {
namespace {

// Runs the executable's filter and search commands as child processes and checks what they print
// against what the sandbox server holds or has recorded. The filter tests write with one run, then
// look at the result with a further run (Stored) and straight in the server's data (Data). The
// search tests compare the output with the query string the server received. A test gets its own
// seeded server and home directory, but its runs share them, so the steps within it depend on
// their order.
class FilterTest : public SandboxTest {
 protected:
  testutil::ProcessResult Filter(const std::vector<std::string>& args) {
    return Run(args, "catalog filter");
  }
  // The filter as stored, read back through the plug-in.
  nlohmann::json Stored(const std::vector<std::string>& scope = {}) {
    std::vector<std::string> args = {"get", "--output", "json"};
    args.insert(args.end(), scope.begin(), scope.end());
    auto r = Filter(args);
    // A function that returns a value cannot use ASSERT, so a failed run is recorded here and null
    // returned. Looking up a key in null gives null again, so the caller's checks go on.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
  }
  // The service's own account record.
  sandbox::DataSet Data() {
    sandbox::DataSet copy;
    // The assignment copies the data out of the callback: the result is a snapshot and has to be
    // fetched anew after each command.
    server_.Update([&](sandbox::DataSet& data) { copy = data; });
    return copy;
  }
};

TEST_F(FilterTest, AccountFilterReadModifyWriteLosesNothing) {
  auto created = Filter({"create", "--include-all", "false", "--provider", "orvane_created",
                         "--category", "Storage", "--include-list", "cloudant"});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "OK\n");
  const std::string rev_before = Data().Account.Rev;

  // Exclude one plan of a service; every rule written before stays.
  auto excluded = Filter({"offering", "--offering", "cloud-object-storage", "--plans-list",
                          "cos-lite", "--include", "false"});
  ASSERT_EQ(excluded.status, 0) << excluded.err;
  EXPECT_NE(Data().Account.Rev, rev_before) << "the whole record was written back";
  auto hidden = Filter({"hide-orvane-public-catalog"});
  ASSERT_EQ(hidden.status, 0) << hidden.err;
  EXPECT_TRUE(Data().Account.HideOrvaneCloudCatalog);

  auto filter = Stored();
  EXPECT_EQ(filter["include_all"], false);
  // With include_all false, the listed provider comes back as include true. The catalog test below
  // gives no --include-all and sees the reverse.
  EXPECT_EQ(filter["category_filters"]["provider"]["include"], true);
  EXPECT_EQ(filter["category_filters"]["category"]["filter"]["filter_terms"][0], "storage");
  EXPECT_EQ(filter["id_filters"]["include"]["filter_terms"].size(), 1u);
  const std::string excluded_term = filter["id_filters"]["exclude"]["filter_terms"][0];
  EXPECT_NE(excluded_term.find('/'), std::string::npos) << "offering id / plan id";

  // Shown readably: names instead of tags and ids.
  auto shown = Filter({"get"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("Excluding Orvane Cloud Catalog"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Cloud Object Storage:Lite"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Cloudant"), std::string::npos);

  ASSERT_EQ(Filter({"delete"}).status, 0);
  // An exact comparison works because the JSON library dumps object keys in sorted order without
  // blanks. The category filters must be gone, not merely empty.
  EXPECT_EQ(Stored().dump(), R"({"id_filters":{},"include_all":true})");
  EXPECT_TRUE(Data().Account.HideOrvaneCloudCatalog) << "the switch is not part of the filter";
  ASSERT_EQ(Filter({"show-orvane-public-catalog"}).status, 0);
  EXPECT_FALSE(Data().Account.HideOrvaneCloudCatalog);
}

TEST_F(FilterTest, CatalogFilterLivesOnTheCatalog) {
  ASSERT_EQ(Filter({"create", "--catalog", "Dev Catalog", "--type", "service"}).status, 0);
  // The name differs in case from the one given to create, so the lookup must ignore case. The
  // account group must be disregarded once a catalog is given, since Stored expects status 0.
  auto filter = Stored({"--catalog", "dev catalog", "--account-group", "ignored"});
  EXPECT_EQ(filter["category_filters"]["type"]["include"], false);
  EXPECT_EQ(Stored()["category_filters"], nullptr) << "the account's filter is untouched";
}

TEST_F(FilterTest, EnterpriseAndAccountGroups) {
  server_.Update([](sandbox::DataSet& data) { data.Landing.IsEnterpriseAccount = true; });
  // The seed's Engineering group includes Orvane's own offerings only.
  auto engineering = Stored({"--account-group", "Engineering"});
  EXPECT_EQ(engineering["category_filters"]["provider"]["filter"]["filter_terms"][0],
            "orvane_created");
  // Platform Team lies below Engineering and has no filter entry yet: it reads empty.
  EXPECT_EQ(Stored({"--account-group", "Platform Team"})["include_all"], false);
  ASSERT_EQ(Filter({"create", "--account-group", "Finance", "--release", "orvane_beta"}).status, 0);
  EXPECT_EQ(Stored({"--account-group", "Finance"}).dump(),
            R"({"id_filters":{},"include_all":false})")
      << "a group without an entry is not stored: it still reads as the empty filter";
  // Deleting is not the same as having no entry: Engineering reads include_all true afterwards,
  // while Platform Team and Finance read false.
  ASSERT_EQ(Filter({"delete", "--account-group", "Engineering"}).status, 0);
  EXPECT_EQ(Stored({"--account-group", "Engineering"})["include_all"], true);
  EXPECT_EQ(Stored()["include_all"], true) << "the enterprise's own filter";

  auto missing = Filter({"get", "--account-group", "Nobody"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("The account group provided could not be found."), std::string::npos);
}

TEST_F(FilterTest, RefusalsChangeNothing) {
  server_.Update([](sandbox::DataSet& data) { data.Landing.CanManageAccount = false; });
  // Taken after the right is withdrawn, so it also shows that reading the filter still works
  // without it.
  const std::string before = Stored().dump();
  struct Case {
    std::vector<std::string> args;
    std::string err_part;
  } cases[] = {
      {{"delete"}, "You do not have the permission to create an account-level filter."},
      {{"offering", "--offering", "cloudant"}, "account-level filter"},
      {{"create", "--category", "no such category"}, "Could not validate category"},
      {{"create", "--include-all", "maybe"}, "invalid boolean value \"maybe\""},
      {{"offering", "--offering", "cloudant", "--plans-list", "cos-lite"}, "account-level filter"},
  };
  // The bad category and the bad boolean expect their own messages although the right is missing
  // too, so create must check these values before the right.
  for (const auto& c : cases) {
    auto r = Filter(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
  }
  EXPECT_EQ(Stored().dump(), before);
}

class SearchCommandTest : public SandboxTest {};

TEST_F(SearchCommandTest, ServicesTableWithFiltersAndColumns) {
  auto r = Run({"search", "--region", "eu-de", "--kind", "service", "--col", "provider,tags",
                "--sort-by", "name", "--reverse"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The 24 characters are 20 of progress text, 2 of OK and 2 line breaks, so nothing may be
  // printed ahead of them.
  EXPECT_EQ(r.out.substr(0, 24), "Getting offerings...\nOK\n");
  EXPECT_NE(r.out.find("Databases for Redis"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Block Storage for VPC"), std::string::npos) << "iaas and us-south only";
  EXPECT_EQ(r.out.find("Legacy Message Queue"), std::string::npos) << "inactive";
  EXPECT_LT(r.out.find("Secrets Manager"), r.out.find("Cloud Object Storage"))
      << "sorted by name, descending";
  auto q = ServiceRequests().back();
  EXPECT_EQ(q.path, "/api/v1/");
  // Each filter flag becomes one word of q, and %20 joins them: --region eu-de gives geo:eu-de and
  // --kind service gives kind:service. The plug-in adds active:true unasked.
  EXPECT_NE(q.query.find("q=geo:eu-de%20kind:service%20active:true"), std::string::npos) << q.query;
}

TEST_F(SearchCommandTest, TermsWithAwkwardCharactersStayOneQuery) {
  for (const std::string term : {"a/b", "x&y=z", "two words", "say \"hi\"", "Zürich"}) {
    auto r = Run({"search", term, "--output", "json"});
    ASSERT_EQ(r.status, 0) << term << "\n" << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["resources"].size(), 0u) << term;
  }
  // The counterpart to the empty results above: a plain term does find entries, so the zeros are
  // not due to a search that never matches.
  auto storage = Run({"search", "storage", "--output", "json"});
  EXPECT_GE(nlohmann::json::parse(storage.out)["resources"].size(), 2u);
}

TEST_F(SearchCommandTest, SeparatorsInValuesStayInsideTheirParameter) {
  // Added before the runs so that the R&D, C++ and --tag cases have an entry to find, one whose
  // name and tag contain the separators themselves.
  server_.Update([](sandbox::DataSet& data) {
    plugin::models::GCobject tools;
    tools.ID = "rnd-tools";
    tools.Name = "rnd-tools";
    tools.Kind = "service";
    tools.Active = true;
    tools.OverviewUI.En.DisplayName = "R&D C++ Tools";
    tools.Tags = {"a&global=true"};
    data.GlobalCatalog.push_back(tools);
  });
  const std::string base = "catalog=true&include=true&descending=false&global=false";
  struct Case {
    std::vector<std::string> args;
    std::string query;  // as received
    std::string q;      // as the service reads it
    bool found;         // the entry above is the one hit
  } cases[] = {
      {{"a&b=c"}, base + "&q=a%26b%3Dc%20active:true", "a&b=c active:true", false},
      {{"R&D"}, base + "&q=R%26D%20active:true", "R&D active:true", true},
      {{"C++"}, base + "&q=C%2B%2B%20active:true", "C++ active:true", true},
      {{"--tag", "a&global=true"},
       base + "&q=tag:a%26global%3Dtrue%20active:true",
       "tag:a&global=true active:true",
       true},
      {{"--kind", "service#x"},
       base + "&q=kind:service%23x%20active:true",
       "kind:service#x active:true",
       false},
      {{"--sort-by", "name&global=true", "--region", "a+b", "--price", "=free"},
       base + "&q=geo:a%2Bb%20price:%3Dfree%20active:true&sort-by=name%26global%3Dtrue",
       "geo:a+b price:=free active:true",
       false},
  };
  // For --tag a&global=true the value travels as a%26global%3Dtrue and decodes into a single q.
  // Unescaped, the ampersand would end q and start a second global parameter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> args = {"search", "--output", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // ServiceRequests returns a temporary vector, so its last element is copied; a reference to it
    // would dangle after this statement.
    const sandbox::RecordedRequest sent = ServiceRequests().back();
    // Comparing the raw text fixes the order of the parameters as well as the escaping. A plus
    // must be sent as %2B because form decoding reads a bare one as a blank.
    EXPECT_EQ(sent.query, c.query);
    const auto parameters = sandbox::ParseQuery(sent.query);
    EXPECT_EQ(parameters.at("q"), c.q);
    EXPECT_EQ(parameters.at("global"), "false");
    const auto hits = nlohmann::json::parse(r.out)["resources"];
    // The size is tested first because indexing an empty constant array is undefined. Cases with
    // found false accept any result other than this entry alone.
    EXPECT_EQ(hits.size() == 1 && hits[0]["id"] == "rnd-tools", c.found) << hits.dump();
  }
}

TEST_F(SearchCommandTest, CsvFileInTheWorkingDirectory) {
  // ZendelWith starts the child in this directory instead of the home, so it must be set, and the
  // directory made, before the run.
  work_dir_ = home_.Join("work");
  std::filesystem::create_directories(work_dir_);
  testutil::WriteFile(work_dir_ + "/results.csv", "stale content\n");
  auto r = Run({"search", "--tag", "storage", "--output", "CSV", "--col", "group"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "OK\nSuccessfully created 'results.csv'\n");
  std::string csv = testutil::ReadFile(work_dir_ + "/results.csv");
  // The 19 characters are the header line: Id, Name and Kind appear unasked, and --col group adds
  // the fourth column.
  EXPECT_EQ(csv.substr(0, 19), "Id,Name,Kind,Group\n");
  EXPECT_NE(csv.find(",cloud-object-storage,service,false\n"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("stale"), std::string::npos);

  // A directory under the file's name makes opening it for writing fail even for root, whom
  // permission bits would not stop. The file has to go first to free the name.
  std::filesystem::remove(work_dir_ + "/results.csv");
  std::filesystem::create_directories(work_dir_ + "/results.csv");
  auto blocked = Run({"search", "--output", "csv"});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("Error Creating CSV File. Try again"), std::string::npos);
}

TEST_F(SearchCommandTest, FieldPathsAndSoftware) {
  // The ID column is expected in the table although the field list does not name it.
  auto fields =
      Run({"search", "cloudant", "--fields", "name,provider.name,metadata.rc_compatible"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  EXPECT_NE(fields.out.find("ID "), std::string::npos);
  EXPECT_NE(fields.out.find("cloudant"), std::string::npos) << fields.out;
  EXPECT_NE(fields.out.find("true"), std::string::npos);

  auto software = Run({"search", "mysql", "--type", "software"});
  ASSERT_EQ(software.status, 0) << software.err;
  EXPECT_NE(software.out.find("MySQL"), std::string::npos) << software.out;
  EXPECT_NE(software.out.find("Databases"), std::string::npos);
  EXPECT_EQ(software.out.find("OK"), std::string::npos);

  // A value that fits several catalogs has to be refused instead of settling on one of them.
  auto ambiguous = Run({"search", "--catalog", "a"});
  EXPECT_EQ(ambiguous.status, 1);
  EXPECT_NE(ambiguous.err.find("More than one catalog matches"), std::string::npos);
}

}  // namespace
}  // namespace e2e
