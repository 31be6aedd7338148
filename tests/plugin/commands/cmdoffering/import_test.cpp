// `offering create`, `delete` and `import-version`.

#include "plugin/commands/cmdoffering/import.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

constexpr char kDevCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"c2","label":"Équipe – Zürich"}]})";
constexpr char kTwinOfferings[] =
    R"({"resources":[{"id":"o1","label":"Redis HA"},{"id":"o2","label":"redis ha"}]})";

class ImportTest : public testutil::CommandTest {};

TEST_F(ImportTest, CreateImportsFromTheAddressWithTheSwitchAsText) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("POST",
                "/api/v1-beta/catalogs/c2/import/offerings?zipurl=https://h/my-chart-1.2.3.tgz&"
                "includeConfig=false",
                {201, "{}"});
  ASSERT_EQ(Run({"offering", "create", "--catalog", "équipe – zürich", "--zipurl",
                 " https://h/my-chart-1.2.3.tgz "})
                .message(),
            "");
  EXPECT_EQ(Out(), "OK\n");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("POST", "/api/v1-beta/catalogs/c1/import/offerings?zipurl=&includeConfig=true",
                {201, "{}"});
  ASSERT_EQ(Run({"offering", "create", "-c", "c1", "--include-config"}).message(), "");
}

TEST_F(ImportTest, CreateWithoutCatalogFailsInTheResolution) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  EXPECT_TRUE(Run({"offering", "create", "--zipurl", "u"}).Is(errors::ErrCatalogNotFound()));
}

TEST_F(ImportTest, DeleteTakesTheLastOfSeveralMatches) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kTwinOfferings});
  Http().Expect("DELETE", "/api/v1-beta/catalogs/c1/offerings/o2", {200, "{}"});
  ASSERT_EQ(
      Run({"offering", "delete", "--catalog", "Dev Catalog", "--offering", "REDIS HA"}).message(),
      "");
  EXPECT_EQ(Out(), "OK\n");
}

TEST_F(ImportTest, ImportVersionSaysWhatItImportsAfterTheServiceAccepted) {
  const char* offerings = R"({"resources":[{"id":"o1","label":"Redis HA"}]})";
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, offerings});
  Http().Expect("POST",
                "/api/v1-beta/catalogs/c1/offerings/o1/version?zipurl=https://h/r.tgz&"
                "targetVersion=7.2.0&includeConfig=false",
                {201, "{}"});
  ASSERT_EQ(Run({"offering", "import-version", "--catalog", "c1", "--offering", "redis ha",
                 "--zipurl", "https://h/r.tgz", "--target-version", "7.2.0"})
                .message(),
            "");
  EXPECT_EQ(Out(), "Importing version 7.2.0 of redis ha...\nOK\n");

  // Without a target version the service picks one; the message shows an empty version.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, offerings});
  Http().Expect("POST",
                "/api/v1-beta/catalogs/c1/offerings/o1/version?zipurl=https://h/r.tgz&"
                "targetVersion=&includeConfig=false",
                {201, "{}"});
  ASSERT_EQ(
      Run({"offering", "import-version", "-c", "c1", "-o", "o1", "--zipurl", "https://h/r.tgz"})
          .message(),
      "");
  EXPECT_NE(Out().find("Importing version  of o1...\nOK\n"), std::string::npos);
}

TEST_F(ImportTest, AmbiguousOfferingIsRefusedForImport) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kTwinOfferings});
  EXPECT_TRUE(Run({"offering", "import-version", "-c", "c1", "-o", "redis ha", "--zipurl", "u"})
                  .Is(errors::ErrOfferingAmbiguous()));
  EXPECT_EQ(Out(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
