// The conventions every action of the `catalog offering` group shares.

#include "plugin/commands/cmdoffering/common.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// Adds nothing to the harness; it gives the checks shared by the whole group a suite of their own.
class OfferingConventionsTest : public testutil::CommandTest {};

// Every command of the group built so far: a positional argument is refused before anything is
// read or sent, and a missing value gives the error of its form.
TEST_F(OfferingConventionsTest, CommonOpeningAndMissingValues) {
  // A bare usage error has no detail after the full stop. The locator text is taken from the error
  // itself, so rewording that error does not break the rows below.
  const std::string usage = "Incorrect Usage.";
  const std::string locator_error = errors::ErrVersionLocatorRequired().message();
  // The two kinds of failure are kept apart by `usage`: a usage error brings up the command's
  // help, while the plain locator error does not. `refresh-version` reports a missing locator in
  // the first form, the three other version commands in the second.
  struct Case {
    std::vector<std::string> words;
    std::string error;  // the error's text
    bool usage;         // a usage error (the command's help follows)
  } cases[] = {
      // Positional arguments, even with every value given.
      {{"offering", "create", "extra", "--catalog", "c", "--zipurl", "u"}, usage, true},
      {{"offering", "delete", "x", "--offering", "o"}, usage, true},
      {{"offering", "import-version", "x", "--zipurl", "u"}, usage, true},
      {{"offering", "get", "x", "--catalog", "c"}, usage, true},
      {{"offering", "list", "x", "--catalog", "c"}, usage, true},
      {{"offerings", "x", "--catalog", "c"}, usage, true},
      {{"offering", "search", "x"}, usage, true},
      {{"offering", "create-draft", "x", "--version-locator", "c.v"}, usage, true},
      {{"offering", "merge-draft", "x", "--version-locator", "c.v"}, usage, true},
      {{"offering", "refresh-version", "x", "--version-locator", "c.v"}, usage, true},
      {{"offering", "delete-version", "x", "--version-locator", "c.v"}, usage, true},
      // Values whose absence stops the action.
      {{"offering", "delete", "--catalog", "c"},
       "Incorrect Usage. The --offering is required: offering ID.",
       true},
      // The description's own full stop, then the message's.
      {{"offering", "import-version", "--catalog", "c", "--offering", "o"},
       "Incorrect Usage. The --zipurl is required: Zip URL Flag Value. This is a \"tgz\" file "
       "containing the package..",
       true},
      {{"offering", "get", "--offering", "o"},
       "Incorrect Usage. The --catalog is required: catalog name or ID.",
       true},
      {{"offering", "list"},
       "Incorrect Usage. The --catalog is required: catalog name or ID.",
       true},
      // The two forms of a missing version locator; blanks alone count as missing.
      {{"offering", "refresh-version", "--zipurl", "u"},
       "Incorrect Usage. The --version-locator is required: The version locator is needed to find "
       "particular version. You can find it using the command: 'skyctl catalog offering list "
       "--catalog <NAME or ID>'.",
       true},
      {{"offering", "create-draft"}, locator_error, false},
      {{"offering", "merge-draft", "--version-locator", "  "}, locator_error, false},
      {{"offering", "delete-version", "--vl", ""}, locator_error, false},
  };
  // No reply is queued for these rows, since the commands have to stop before they contact the
  // service.
  for (const Case& c : cases) {
    base::Error err = Run(c.words);
    // The second word is the action for the `offering` rows, which makes it a handy label for a
    // failing row.
    SCOPED_TRACE(c.words[1]);
    EXPECT_EQ(err.message(), c.error);
    // The type is checked apart from the text, because the caller decides by type whether help
    // follows.
    EXPECT_EQ(err.As<cliutils::UsageError>() != nullptr, c.usage) << err.message();
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");
  }
  // Checked once after the loop, so it covers the requests of all the rows together.
  EXPECT_TRUE(Http().requests().empty()) << "nothing is sent";
}

// The three marks are judged independently: "was-deprecated-published" is both published and
// deprecated. A bare "published" does not count, although any of the longer forms ending in
// "-published" does. The draft mark is read from the version number, and "1.0.0-DRAFT" shows that
// capitals do not match.
TEST(OfferingStateTest, MarkersAreCaseSensitiveSubstrings) {
  struct Case {
    const char* number;
    const char* state;
    bool draft, published, deprecated;
  } cases[] = {
      {"1.0.0", "account-published", false, true, false},
      {"1.0.0", "orvane-published", false, true, false},
      {"1.0.0-draft", "draft", true, false, false},
      {"1.0.0-DRAFT", "Account-Published", false, false, false},
      {"2.0.0", "deprecated", false, false, true},
      {"2.0.0", "was-deprecated-published", false, true, true},
      {"", "", false, false, false},
      {"1.0.0", "published", false, false, false},
  };
  for (const Case& c : cases) {
    // A new version for each row keeps the fields of the previous one out of the result.
    models::Version v;
    v.Version = c.number;
    v.State.Current = c.state;
    EXPECT_EQ(IsDraftCopy(v), c.draft) << c.number;
    EXPECT_EQ(IsPublished(v), c.published) << c.state;
    EXPECT_EQ(IsDeprecated(v), c.deprecated) << c.state;
  }
}

// The cut is made at the first full stop, so "cat-1.ver.1" gives "cat-1" and not "cat-1.ver". Text
// without a full stop comes back whole, and a leading one gives an empty id; neither is reported
// as an error here.
TEST(OfferingLocatorTest, CatalogIDIsTheTextBeforeTheFirstFullStop) {
  EXPECT_EQ(CatalogIDOfLocator("cat-1.ver-1"), "cat-1");
  EXPECT_EQ(CatalogIDOfLocator("cat-1.ver.1"), "cat-1");
  EXPECT_EQ(CatalogIDOfLocator("cat-1"), "cat-1");
  EXPECT_EQ(CatalogIDOfLocator(".v"), "");
}

// These tests call the lookup function directly through an endpoint from the factory, without a
// command around it.
class VersionLookupTest : public testutil::CommandTest {};

// The replies remove the version at each level in turn: the kinds are absent, null or empty, then
// the versions inside a kind are. All six are valid JSON with status 200, so the lookup itself has
// to notice the gap before it takes the first element.
TEST_F(VersionLookupTest, RepliesWithoutTheVersionAreClearErrors) {
  const char* replies[] = {
      R"({"id":"o1","label":"Redis"})",
      R"({"id":"o1","kinds":null})",
      R"({"id":"o1","kinds":[]})",
      R"({"id":"o1","kinds":[{"target_kind":"zup"}]})",
      R"({"id":"o1","kinds":[{"versions":null}]})",
      R"({"id":"o1","kinds":[{"versions":[]}]})",
  };
  for (const char* reply : replies) {
    Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, reply});
    auto endpoint = Factory().Endpoint();
    auto found = LookupVersion(endpoint, "c1.v1");
    // Stops the test here if a version was found, because the error read next exists only on
    // failure.
    ASSERT_FALSE(found.has_value()) << reply;
    EXPECT_EQ(found.error().message(),
              "The service answered without the version c1.v1: its offering has no versions.");
  }
  // An object where a list belongs is a different failure from an empty list: decoding stops, and
  // the error names the member and the type expected.
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, R"({"kinds":{"versions":[]}})"});
  auto endpoint = Factory().Endpoint();
  auto wrong = LookupVersion(endpoint, "c1.v1");
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().message(),
            "Error response from server: json: cannot unmarshal object into \"kinds\" (expected "
            "array)");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
