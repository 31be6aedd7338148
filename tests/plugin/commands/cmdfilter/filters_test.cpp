// `filter get`, `options`, `offering`, `delete` and the two visibility switches, at the account
// level unless said otherwise.

#include "plugin/commands/cmdfilter/filters.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdfilter {
namespace {

// Exercises the filter commands that show, extend, reset or switch the account's filter. The
// changing commands read the whole account record, alter one part and write the record back, so
// the tests look at the last request body for both the change and what had to survive it. The
// showing commands turn stored ids and tags into names with further reads, which the fixture's
// helpers queue. One reply serves one request, so a second run needs its replies queued again.
const std::string kCategoryDocument =
    R"({"id":"catalog_features_categories","metadata":{"other":{"categories":[
    {"display_name":{"en":"Storage"},"tags":["storage","files"]},
    {"display_name":{"en":"Archive"},"tags":["files"]}]}}})";

class FilterCommandsTest : public testutil::CommandTest {
 protected:
  // The filter is pasted into the record as raw text and so has to be valid JSON. The other
  // members, such as _rev and approved_set_part_number, are there for tests to find unchanged in
  // the written body.
  void ExpectAccount(const std::string& filter, bool manage = true) {
    Http().Expect("GET", "/ui/v1/landing/context",
                  {200, nlohmann::json{{"can_manage_account", manage}}.dump()});
    Http().Expect("GET", "/api/v1-beta/catalogaccount",
                  {200, R"({"_rev":"4-x","_id":"acc","approved_set_part_number":true,)"
                        R"("account_filters":)" +
                            filter + "}"});
  }
  void ExpectCategories() {
    Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                  {200, kCategoryDocument});
  }
  // The display name is the name with " UI" added, so the output shows which of the two was used.
  // A plan passes its offering's id as parent; an offering leaves it empty.
  void ExpectObject(const std::string& id, const std::string& name,
                    const std::string& parent = "") {
    Http().Expect("GET", "/api/v1/" + id,
                  {200, nlohmann::json{{"id", id},
                                       {"name", name},
                                       {"parent_id", parent},
                                       {"overview_ui", {{"en", {{"display_name", name + " UI"}}}}}}
                            .dump()});
  }
  // Parses the most recent request, so call it after a run that ended in a PUT; a GET leaves no
  // record here to parse.
  nlohmann::json LastBody() { return nlohmann::json::parse(Http().requests().back().body); }
};

TEST_F(FilterCommandsTest, GetNamesCategoriesAndObjects) {
  // The include term "o-1/p-1" is an offering and its plan, which takes two object reads, one for
  // each side of the slash. The exclude term "o-2" is an offering alone and takes one.
  const std::string stored =
      R"({"include_all":false,"category_filters":{"category":{"include":true,)"
      R"("filter":{"filter_terms":["files","unknown"]}}},)"
      R"("id_filters":{"include":{"filter_terms":["o-1/p-1"]},"exclude":{"filter_terms":["o-2"]}}})";
  ExpectAccount(stored);
  ExpectCategories();
  ExpectObject("o-1", "cos");
  ExpectObject("p-1", "lite");
  ExpectObject("o-2", "dns");
  ASSERT_EQ(Run({"filter", "get"}).message(), "");
  // "files", a tag of two categories, names both; "unknown", a tag no category holds, is left
  // out; an offering and its plan are named by their display names joined with ":".
  EXPECT_EQ(Out(),
            "                                    \n"
            "Excluding Orvane Cloud Catalog   \n"
            "\n"
            "Type       Include   Tags   \n"
            "category   true      Storage,Archive   \n"
            "\n"
            "Include   \n"
            "cos UI:lite UI   \n"
            "\n"
            "Exclude   \n"
            "dns UI   \n"
            "\n");
  EXPECT_EQ(Err(), "");

  // JSON shows what is stored.
  ExpectAccount(stored);
  // Only the account replies are queued again, because JSON output prints the stored terms and
  // needs no names for them.
  ASSERT_EQ(Run({"filter", "get", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), R"({
    "include_all": false,
    "category_filters": {
        "category": {
            "include": true,
            "filter": {
                "filter_terms": [
                    "files",
                    "unknown"
                ]
            }
        }
    },
    "id_filters": {
        "include": {
            "filter_terms": [
                "o-1/p-1"
            ]
        },
        "exclude": {
            "filter_terms": [
                "o-2"
            ]
        }
    }
})");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCommandsTest, OptionsListEveryRule) {
  ExpectCategories();
  ASSERT_EQ(Run({"filter", "options", "--output", "json"}).message(), "");
  // The category list comes from the one queued reply, and just its categories are shown, without
  // the id and metadata around them. The other rules are in no reply: the program supplies them
  // itself. The order also differs from the table below, where compliance is the second block.
  EXPECT_EQ(Out(), R"({
    "format_kind": [
        "stackora",
        "helm",
        "terraform"
    ],
    "deployment_target": [
        "target_zup",
        "target_zorl"
    ],
    "provider": [
        "orvane_created",
        "bitnami_created",
        "orvane_community",
        "orvane_third_party",
        "orvane_experimental"
    ],
    "pricing_plan": [
        "lite",
        "free"
    ],
    "compliance": [
        "eu_access",
        "hipaa",
        "rc_compatible",
        "service_endpoint_supported"
    ],
    "release": [
        "orvane_beta",
        "dedicated",
        "orvane_deprecated"
    ],
    "type": [
        "iaas",
        "offering",
        "service",
        "template",
        "runtime"
    ],
    "category": [
        {
            "display_name": {
                "en": "Storage"
            },
            "tags": [
                "storage",
                "files"
            ]
        },
        {
            "display_name": {
                "en": "Archive"
            },
            "tags": [
                "files"
            ]
        }
    ]
})");
  EXPECT_EQ(Err(), "");
  // The keys and values read as their English labels.
  ExpectCategories();
  ASSERT_EQ(Run({"filter", "options"}).message(), "");
  // Columns are as wide as their longest cell plus three blanks: "Offering format" has 15
  // characters, so the ID column starts after 18. The last column is not filled up, it just ends
  // in three blanks. The headings type and category stay as their keys, while values such as
  // offering have a label, here Software.
  EXPECT_EQ(Out(),
            "Offering format   ID   \n"
            "Stackoras         stackora   \n"
            "Helm charts       helm   \n"
            "Terraform         terraform   \n"
            "\n"
            "Compliance                   ID   \n"
            "EU Supported                 eu_access   \n"
            "HIPAA Enabled                hipaa   \n"
            "IAM-enabled                  rc_compatible   \n"
            "Service Endpoint Supported   service_endpoint_supported   \n"
            "\n"
            "Deployment target           ID   \n"
            "Orvane Kubernetes Service   target_zup   \n"
            "Red Hat OpenShift           target_zorl   \n"
            "\n"
            "Release      ID   \n"
            "Beta         orvane_beta   \n"
            "Dedicated    dedicated   \n"
            "Deprecated   orvane_deprecated   \n"
            "\n"
            "Pricing plan   ID   \n"
            "Lite           lite   \n"
            "Free           free   \n"
            "\n"
            "Provider       ID   \n"
            "Orvane         orvane_created   \n"
            "Bitnami        bitnami_created   \n"
            "Community      orvane_community   \n"
            "Third Party    orvane_third_party   \n"
            "Experimental   orvane_experimental   \n"
            "\n"
            "type           ID   \n"
            "IaaS           iaas   \n"
            "Software       offering   \n"
            "Service        service   \n"
            "Starter kits   template   \n"
            "Runtime        runtime   \n"
            "\n"
            "category   Tags   \n"
            "Storage    storage,files   \n"
            "Archive    files   \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCommandsTest, OfferingAddsTermsAndKeepsEverythingElse) {
  // An offering with a plan, to the exclusion list; the second time after an earlier term.
  for (int round = 0; round < 2; ++round) {
    // The first round starts without an exclusion list, so the command has to make one. The second
    // starts with a term already there, which must be kept.
    ExpectAccount(
        round == 0
            ? R"({"include_all":true,"id_filters":{}})"
            : R"({"include_all":true,"id_filters":{"exclude":{"filter_terms":["o-1/p-1"]}}})");
    ExpectObject("cos", "cos");
    // "lite" is no id, so the read by id fails and the search by name gives p-1. That plan is then
    // read by its id to check that its parent is cos.
    Http().Expect("GET", "/api/v1/lite", {404, "{}"});
    Http().Expect("GET", "/api/v1/?q=name:lite",
                  {200, R"({"resources":[{"id":"p-1","name":"lite"}]})"});
    ExpectObject("p-1", "lite", "cos");
    Http().Expect("PUT", "/api/v1-beta/catalogaccount", {200, "{}"});
    // FALSE chooses the exclusion list, and the value is accepted in capitals.
    ASSERT_EQ(Run({"filter", "offering", "--offering", "cos", "--plans-list", "lite", "--include",
                   "FALSE"})
                  .message(),
              "");
    EXPECT_EQ(Out(), "OK\n");
    EXPECT_EQ(Err(), "");
  }
  // Looks at the second round only, as the last body is the one written there.
  auto body = LastBody();
  EXPECT_EQ(body["_rev"], "4-x");
  EXPECT_EQ(body["approved_set_part_number"], true);
  // The new term goes to the end, after the one already stored. It is built from the ids, cos/p-1,
  // and not from the plan name lite that was typed.
  EXPECT_EQ(body["account_filters"]["id_filters"]["exclude"]["filter_terms"],
            nlohmann::json::array({"o-1/p-1", "cos/p-1"}));
  // The list that was not chosen must not appear, not even as an empty one.
  EXPECT_FALSE(body["account_filters"]["id_filters"].contains("include"));
}

TEST_F(FilterCommandsTest, OfferingRefusals) {
  EXPECT_TRUE(Run({"filter", "offering"}).Is(errors::ErrOfferingRequiredForFilter()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Run({"filter", "offering", "-o", "cos", "--include", "maybe"}).message(),
            "invalid boolean value \"maybe\": use true or false");
  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(Http().requests().empty()) << "nothing asked before the values are good";

  // A plan of another offering: nothing is written.
  ExpectAccount("{}");
  ExpectObject("cos", "cos");
  ExpectObject("p-9", "other", "dns");  // found by its id,
  ExpectObject("p-9", "other", "dns");  // then read for its parent
  EXPECT_TRUE(Run({"filter", "offering", "-o", "cos", "--plans-list", "p-9"})
                  .Is(errors::ErrPlanNotFound()));
  // A last request that is a GET shows that the command stopped before the PUT.
  EXPECT_EQ(Http().requests().back().method, "GET");
  EXPECT_EQ(Out(), "");

  // Without the right to manage the account: the account record is not even read.
  Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"can_manage_account":false})"});
  EXPECT_TRUE(Run({"filter", "offering", "-o", "cos"}).Is(errors::ErrNoPermissionAccountFilter()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(FilterCommandsTest, DeleteResetsAndTheSwitchesKeepTheRecord) {
  // The stored filter has a category rule as well as include_all false, so the check below shows
  // that delete drops the rules too and does not merely flip the flag.
  ExpectAccount(R"({"include_all":false,"category_filters":{"type":{"include":true}}})");
  Http().Expect("PUT", "/api/v1-beta/catalogaccount", {200, "{}"});
  ASSERT_EQ(Run({"filter", "delete"}).message(), "");
  EXPECT_EQ(LastBody()["account_filters"].dump(), R"({"id_filters":{},"include_all":true})");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");

  for (const char* command : {"hide-orvane-public-catalog", "show-orvane-public-catalog"}) {
    // No landing reply is queued, unlike for the other account changes here: the two switches go
    // straight to the account record.
    Http().Expect("GET", "/api/v1-beta/catalogaccount",
                  {200, R"({"_rev":"5-x","account_filters":{"include_all":false}})"});
    Http().Expect("PUT", "/api/v1-beta/catalogaccount", {200, "{}"});
    // The additional argument is accepted and has no effect.
    ASSERT_EQ(Run({"filter", command, "extra"}).message(), "") << command;
    auto body = LastBody();
    EXPECT_EQ(body["_rev"], "5-x");
    // The switches set a member next to the filter, so the filter itself must come back as it was
    // read.
    EXPECT_EQ(body["account_filters"]["include_all"], false);
    // A missing member counts as false here, so after the show command the record may hold false
    // or leave the member out. After the hide command it has to be true.
    EXPECT_EQ(body.value("hide_ORVANE_cloud_catalog", false),
              std::string(command).starts_with("hide"));
    EXPECT_EQ(Out(), "OK\n");
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(FilterCommandsTest, ARefusedWriteIsTheCommandsError) {
  ExpectAccount(R"({"include_all":false})");
  Http().Expect("PUT", "/api/v1-beta/catalogaccount", {409, R"({"message":"stale revision"})"});
  // The error carries the status code but not the "stale revision" text of the reply. The 409 must
  // reach the caller as the command's own result, without a retry.
  EXPECT_EQ(Run({"filter", "delete"}).message(),
            "error response from server: Error response from server. Status code: 409");
  EXPECT_EQ(Out(), "") << "no OK line";
  EXPECT_EQ(Err(), "");
}

TEST(SwitchTest, ParsesTheAcceptedSpellings) {
  for (const char* yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    EXPECT_TRUE(ParseSwitch(yes).value()) << yes;
  }
  for (const char* no : {"0", "f", "F", "false", "FALSE"})
    EXPECT_FALSE(ParseSwitch(no).value()) << no;
  // The message shows the value in lower case, "yes" for "Yes".
  EXPECT_EQ(ParseSwitch("Yes").error().message(),
            "invalid boolean value \"yes\": use true or false");
  // An empty value is an error and does not count as false.
  EXPECT_EQ(ParseSwitch("").error().message(), "invalid boolean value \"\": use true or false");
}

}  // namespace
}  // namespace plugin::commands::cmdfilter
