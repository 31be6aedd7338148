// `filter create`: the filter built from the flags, checked before anything is read or written.

#include "plugin/commands/cmdfilter/create.h"

#include "support/command_harness.h"

namespace plugin::commands::cmdfilter {
namespace {

// Checks how the filter create command turns its flags into a stored filter. Flag values are
// checked and looked up first, and after that the account's right and record are read and the
// record is written back with the new filter. The fixture queues these steps in separate helpers,
// so a test for a bad value can leave out the account part and show that it was never reached.
class FilterCreateTest : public testutil::CommandTest {
 protected:
  void ExpectAccountWrite() {
    Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"can_manage_account":true})"});
    // The stored filter has include_all false, so a true in the written body shows that the old
    // filter was replaced and not kept.
    Http().Expect("GET", "/api/v1-beta/catalogaccount",
                  {200, R"({"_rev":"1-x","account_filters":{"include_all":false}})"});
    Http().Expect("PUT", "/api/v1-beta/catalogaccount", {200, "{}"});
  }
  void ExpectCategories() {
    Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                  {200, R"({"metadata":{"other":{"categories":[
                    {"display_name":{"en":"Storage"},"tags":["storage","files"]},
                    {"display_name":{"en":"Dev Tools"},"tags":["dev_ops","files"]}]}}})"});
  }
  // Reads the last recorded request, so it fits only after a run that ended with the PUT; an
  // earlier GET has no such body to parse.
  nlohmann::json StoredFilter() {
    return nlohmann::json::parse(Http().requests().back().body)["account_filters"];
  }
};

TEST_F(FilterCreateTest, WithoutFlagsStoresTheResetFilter) {
  ExpectAccountWrite();
  ASSERT_EQ(Run({"filter", "create"}).message(), "");
  EXPECT_EQ(StoredFilter().dump(), R"({"id_filters":{},"include_all":true})");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCreateTest, RulesIncludeTheOppositeOfIncludeAll) {
  ExpectAccountWrite();
  ASSERT_EQ(Run({"filter", "create", "--include-all", "false", "--provider", "orvane_created",
                 "--type", "foo, bar,"})
                .message(),
            "");
  auto filter = StoredFilter();
  EXPECT_EQ(filter["include_all"], false);
  // A rule gets the opposite of include_all: with false it lists what to let in, so include is
  // true. The second run below has TRUE and therefore include false.
  EXPECT_EQ(filter["category_filters"]["provider"]["include"], true);
  // Values are split at the commas and nothing else: "foo, bar," keeps the blank before bar and
  // gives an empty last term.
  EXPECT_EQ(filter["category_filters"]["type"]["filter"]["filter_terms"],
            nlohmann::json::array({"foo", " bar", ""}));
  EXPECT_EQ(Out(), "OK\n");

  ExpectAccountWrite();
  ASSERT_EQ(Run({"filter", "create", "--include-all", "TRUE", "--release", "dedicated"}).message(),
            "");
  EXPECT_EQ(StoredFilter()["category_filters"]["release"]["include"], false);
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCreateTest, CategoriesByNameOrTagAndListsByID) {
  // Categories and offerings are queued ahead of the account replies because the filter is
  // complete before the account is asked for.
  ExpectCategories();
  for (const char* name : {"cos", "dns"}) {
    Http().Expect("GET", std::string("/api/v1/") + name,
                  {200, nlohmann::json{{"id", std::string("id-") + name}}.dump()});
  }
  ExpectAccountWrite();
  ASSERT_EQ(Run({"filter", "create", "--category", "STORAGE,files", "--include-list", "cos",
                 "--exclude-list", "dns"})
                .message(),
            "");
  auto filter = StoredFilter();
  // The typed STORAGE matches in spite of its case and is stored in the lower case of the tags.
  // Duplicates are not removed, so "files" appears twice.
  EXPECT_EQ(filter["category_filters"]["category"]["filter"]["filter_terms"],
            nlohmann::json::array({"storage", "files", "files"}));
  // The lists store the id from the reply, id-cos, and not the name cos that was typed.
  EXPECT_EQ(filter["id_filters"]["include"]["filter_terms"], nlohmann::json::array({"id-cos"}));
  EXPECT_EQ(filter["id_filters"]["exclude"]["filter_terms"], nlohmann::json::array({"id-dns"}));
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCreateTest, BadValuesStopBeforeAnyFilterIsRead) {
  EXPECT_EQ(Run({"filter", "create", "--include-all", "nope"}).message(),
            "invalid boolean value \"nope\": use true or false");
  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(Http().requests().empty());

  ExpectCategories();
  // The blank after the comma stays part of the value, so " files" matches no tag although "files"
  // would. The message quotes the value with its blank.
  EXPECT_EQ(Run({"filter", "create", "--category", "storage, files"}).message(),
            "Could not validate category \" files\". Pleaes verify value by running \"skyctl "
            "catalog offering category-options\". Either name or a tag value is valid");
  EXPECT_EQ(Out(), "");

  Http().Expect("GET", "/api/v1/x", {200, R"({"id":"id-x"})"});
  // An offering is tried as an id first and, after the 404, searched by name. Only when that list
  // is empty too is y reported, and x having been found does not save the command.
  Http().Expect("GET", "/api/v1/y", {404, "{}"});
  Http().Expect("GET", "/api/v1/?q=name:y", {200, R"({"resources":[]})"});
  EXPECT_EQ(Run({"filter", "create", "--include-list", "x,y"}).message(),
            "Could not find offering y. There is only support at the moment for ID's and "
            "programmatic name");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  // Goes through the requests of all three runs, as the stub keeps them for the whole test.
  for (const auto& q : Http().requests()) {
    EXPECT_EQ(q.url.find("catalogaccount"), std::string::npos) << "no filter record was read";
  }
}

}  // namespace
}  // namespace plugin::commands::cmdfilter
