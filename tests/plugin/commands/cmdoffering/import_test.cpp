// `offering create`, `delete` and `import-version`.

#include "plugin/commands/cmdoffering/import.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The second label has accented letters, so that matching without regard to case is tried beyond
// plain ASCII.
constexpr char kDevCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"c2","label":"Équipe – Zürich"}]})";
// The labels differ in case alone, so a name typed in either form matches both offerings.
constexpr char kTwinOfferings[] =
    R"({"resources":[{"id":"o1","label":"Redis HA"},{"id":"o2","label":"redis ha"}]})";

class ImportTest : public testutil::CommandTest {};

TEST_F(ImportTest, CreateImportsFromTheAddressWithTheSwitchAsText) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  // The typed "équipe – zürich" has to lead to c2, and the blanks around the address are gone from
  // the request. The switch is sent as "false" even when the flag is not given.
  Http().Expect("POST",
                "/api/v1-beta/catalogs/c2/import/offerings?zipurl=https://h/my-chart-1.2.3.tgz&"
                "includeConfig=false",
                {201, "{}"});
  ASSERT_EQ(Run({"offering", "create", "--catalog", "équipe – zürich", "--zipurl",
                 " https://h/my-chart-1.2.3.tgz "})
                .message(),
            "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  // A missing address is not refused here: it is sent as an empty value. `import-version`, in
  // contrast, requires it.
  Http().Expect("POST", "/api/v1-beta/catalogs/c1/import/offerings?zipurl=&includeConfig=true",
                {201, "{}"});
  ASSERT_EQ(Run({"offering", "create", "-c", "c1", "--include-config"}).message(), "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

// The missing catalog is noticed only after the list was fetched, which is why one GET is expected
// and the error is the resolution's own and not a usage error.
TEST_F(ImportTest, CreateWithoutCatalogFailsInTheResolution) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  EXPECT_TRUE(Run({"offering", "create", "--zipurl", "u"}).Is(errors::ErrCatalogNotFound()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(ImportTest, DeleteTakesTheLastOfSeveralMatches) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kTwinOfferings});
  // "REDIS HA" matches o1 and o2, and the later one in the reply is deleted. The order of the
  // service's list therefore decides which offering goes.
  Http().Expect("DELETE", "/api/v1-beta/catalogs/c1/offerings/o2", {200, "{}"});
  ASSERT_EQ(
      Run({"offering", "delete", "--catalog", "Dev Catalog", "--offering", "REDIS HA"}).message(),
      "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

// The message names the offering as typed and the target version; on a terminal both are cyan
// and the OK line green. Without a target version the service picks one and the message shows
// an empty version.
TEST_F(ImportTest, ImportVersionSaysWhatItImportsAfterTheServiceAccepted) {
  // One helper serves three runs: the pipe, the terminal and the run without a target version. The
  // search by name comes before the POST because the path needs the offering's id.
  auto expect = [&](const std::string& target_version) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                  {200, R"({"resources":[{"id":"o1","label":"Redis HA"}]})"});
    Http().Expect("POST",
                  "/api/v1-beta/catalogs/c1/offerings/o1/version?zipurl=https://h/r.tgz&"
                  "targetVersion=" +
                      target_version + "&includeConfig=false",
                  {201, "{}"});
  };
  ExpectPipeAndTerminal(
      {"offering", "import-version", "--catalog", "c1", "--offering", "redis ha", "--zipurl",
       "https://h/r.tgz", "--target-version", "7.2.0"},
      [&] { expect("7.2.0"); }, "Importing version 7.2.0 of redis ha...\nOK\n",
      "Importing version \x1b[36;1m7.2.0\x1b[0m of \x1b[36;1mredis ha\x1b[0m...\n"
      "\x1b[32;1mOK\x1b[0m\n");

  // The parameter is still sent, with nothing after the equals sign. The offering is given by id
  // this time, and the message repeats "o1" and not the label.
  expect("");
  ASSERT_EQ(
      Run({"offering", "import-version", "-c", "c1", "-o", "o1", "--zipurl", "https://h/r.tgz"})
          .message(),
      "");
  EXPECT_EQ(Out(), "Importing version  of o1...\nOK\n");
  EXPECT_EQ(Err(), "");
}

// The same twins that `delete` accepts stop an import. No POST is queued, so choosing one of them
// would not match the expected requests.
TEST_F(ImportTest, AmbiguousOfferingIsRefusedForImport) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kTwinOfferings});
  EXPECT_TRUE(Run({"offering", "import-version", "-c", "c1", "-o", "redis ha", "--zipurl", "u"})
                  .Is(errors::ErrOfferingAmbiguous()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
