#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "plugin/errors/errors.h"

namespace plugin::resources {
namespace {

using testing::ErrorOf;
using testing::StandInService;

class ResourcesOfferingsTest : public testing::EndpointTest {};

TEST_F(ResourcesOfferingsTest, OperationsStatusesAndWrapping) {
  KintraEndpoint e = MakeEndpoint();
  // Address prefix shared by the version rows. The preinstall status row spells its address out
  // because it goes to /ui/v1 instead.
  const std::string v = "/api/v1-beta/versions/cat-1.ver-1";
  const std::string vl = "cat-1.ver-1";
  // A row holds the call, the request line it must send, a status and the wrapping word, whose
  // letter case differs between calls. Starting a validation, preinstall, publishing and
  // deprecation use 202, the two imports 201, the others 200. "my catalog" and "MY OFFERING" come
  // out as cat-1 and off-1, so lookup by name ignores letter case. ErrorOf is for calls that
  // return a result; calls that return a bare error are passed on as they are.
  testing::ExpectOperationOutcomes(
      e, env_,
      {
          {[](auto& e) { return ErrorOf(e.GetOfferings("cat-2")); },
           "GET /api/v1-beta/catalogs/cat-2/offerings", 200, "error"},
          {[](auto& e) { return ErrorOf(e.GetPublicOfferings("public", "", true)); },
           "GET /api/v1-beta/offerings?catalog=&select=public&digest=true", 200, "error"},
          {[](auto& e) { return ErrorOf(e.GetOffering("cat-1", "off-1")); },
           "GET /api/v1-beta/catalogs/cat-1/offerings/off-1", 200, "error"},
          {[](auto& e) { return e.UpdateOffering("cat-1", "off-1", {}); },
           "PUT /api/v1-beta/catalogs/cat-1/offerings/off-1", 200, "error"},
          {[&](auto& e) { return ErrorOf(e.GetVersion(vl)); }, "GET " + v, 200, "Error"},
          {[&](auto& e) { return ErrorOf(e.ValidateOffering(vl, {})); },
           "POST " + v + "/validation/install", 202, "Error"},
          {[&](auto& e) { return ErrorOf(e.ValidateStatus(vl)); },
           "GET " + v + "/validation/install", 200, "Error"},
          {[&](auto& e) { return e.PreinstallOffering(vl, {}); }, "POST " + v + "/preinstall", 202,
           "error"},
          {[&](auto& e) { return ErrorOf(e.GetPreinstallStatus(vl, "cl-1", "ns")); },
           "GET /ui/v1/versions/cat-1.ver-1/preinstall?cluster_id=cl-1&namespace=ns", 200, "Error"},
          {[&](auto& e) { return e.PromoteOfferingToAccount(vl); },
           "POST " + v + "/account-publish", 202, "Error"},
          {[&](auto& e) { return e.PromoteOfferingToOrvane(vl); }, "POST " + v + "/orvane-publish",
           202, "Error"},
          {[&](auto& e) { return e.PromoteOfferingToPublic(vl); }, "POST " + v + "/public-publish",
           202, "Error"},
          {[&](auto& e) { return e.DeprecateOffering(vl); }, "POST " + v + "/deprecate", 202,
           "Error"},
          {[&](auto& e) { return e.CreateDraft(vl); }, "POST " + v + "/workingcopy", 200, "Error"},
          {[&](auto& e) { return e.MergeDraft(vl); }, "POST " + v + "/commit", 200, "Error"},
          {[&](auto& e) { return e.DeleteVersion(vl); }, "DELETE " + v, 200, "Error"},
          {[](auto& e) { return e.ImportOffering("my catalog", "https://x/a.tgz", "true"); },
           "POST /api/v1-beta/catalogs/cat-1/import/offerings?zipurl=https://x/a.tgz&"
           "includeConfig=true",
           201, "error"},
          {[](auto& e) { return e.DeleteOffering("cat-1", "MY OFFERING"); },
           "DELETE /api/v1-beta/catalogs/cat-1/offerings/off-1", 200, "error"},
          {[](auto& e) {
             // Empty arguments are still sent as parameters with an empty value, so the address
             // ends in "targetVersion=&includeConfig=" rather than losing them.
             return e.ImportVersion("My Catalog", "off-1", "", "https://x/b.tgz", "");
           },
           "POST /api/v1-beta/catalogs/cat-1/offerings/off-1/version?zipurl=https://x/b.tgz&"
           "targetVersion=&includeConfig=",
           201, "error"},
          {[](auto& e) { return e.ReloadVersion("cat-1", "my offering", "1.2.3", "u", "false"); },
           "PUT /api/v1-beta/catalogs/cat-1/offerings/off-1/reload?zipurl=u&targetVersion=1.2.3&"
           "includeConfig=false",
           200, "error"},
      });
}

TEST_F(ResourcesOfferingsTest, QueryValuesCannotAddParameters) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  // The import expects 201, and it reads no result, so an empty body is enough.
  service.SetReply({201, ""});
  base::Error err = e.ImportOffering("cat-1", "https://x/a.tgz&user=me", "true");
  ASSERT_TRUE(err.ok()) << err.message();
  // Inside the value "&" becomes %26 and "=" becomes %3D, so "user=me" stays part of zipurl. The
  // ":" and "/" of the address are kept as they are.
  EXPECT_EQ(service.Others(),
            std::vector<std::string>{"POST /api/v1-beta/catalogs/cat-1/import/offerings?zipurl="
                                     "https://x/a.tgz%26user%3Dme&includeConfig=true"});
}

TEST_F(ResourcesOfferingsTest, LocatorsThatLeaveTheirSegmentAreRefused) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  // Sent as given, this would delete the catalog c1 (the client resolves the dot segments).
  base::Error err = e.DeleteVersion("c.v/../../catalogs/c1");
  // The refusal quotes the locator, so the user can see which value was wrong.
  EXPECT_NE(err.message().find("cannot use \"c.v/../../catalogs/c1\""), std::string::npos);
  // Unescaped, "#" would start a fragment and cut "/deprecate" off the address that is sent.
  EXPECT_FALSE(e.DeprecateOffering("c.v#").ok());
  // The check comes before any traffic, so not even a lookup may show up here.
  EXPECT_TRUE(service.requests().empty());
}

// A name that matches two offerings is an error for import and reload, while delete goes ahead and
// picks one of them.
TEST_F(ResourcesOfferingsTest, OfferingResolutionStrictForImportLenientForDelete) {
  // Two offerings carry the same label in different letter cases.
  StandInService service(nlohmann::json::array(
      {{{"id", "off-1"}, {"label", "Twin"}}, {{"id", "off-2"}, {"label", "TWIN"}}}));
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  // "twin" equals neither label exactly. Both match only because letter case is ignored, and that
  // makes the name ambiguous.
  EXPECT_TRUE(e.ImportVersion("cat-1", "twin", "", "u", "").Is(errors::ErrOfferingAmbiguous()));
  EXPECT_TRUE(e.ReloadVersion("cat-1", "twin", "", "u", "").Is(errors::ErrOfferingAmbiguous()));
  // Delete is lenient about duplicates only; a name without a match still fails.
  EXPECT_TRUE(e.DeleteOffering("cat-1", "nothing").Is(errors::ErrOfferingNotFound()));
  // The missing catalog is reported, not the ambiguous offering, because the offering can only be
  // looked up within a known catalog.
  EXPECT_TRUE(e.ImportVersion("nothing", "twin", "", "u", "").Is(errors::ErrCatalogNotFound()));
  // Each of the four failures above must stop before its POST, PUT or DELETE.
  EXPECT_TRUE(service.Others().empty());
  service.SetReply({200, ""});
  ASSERT_TRUE(e.DeleteOffering("cat-1", "twin").ok());
  // Of the two matches, the later one in the service's list, off-2, is deleted.
  EXPECT_EQ(service.Others(),
            std::vector<std::string>{"DELETE /api/v1-beta/catalogs/cat-1/offerings/off-2"});
}

TEST_F(ResourcesOfferingsTest, ValidationBodyAlwaysCarriesPlandera) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  service.SetReply({202, R"({"cluster_id":"cl-1"})"});
  // Left at its defaults on purpose, so that the last check shows what is sent when the caller
  // fills in nothing.
  models::OfferingRequestBody body;
  auto target = e.ValidateOffering("cat-1.ver-1", body);
  ASSERT_TRUE(target.has_value()) << target.error().message();
  auto requests = service.requests();
  // Stops the test here if the count is wrong, since requests[0] is read next.
  ASSERT_EQ(requests.size(), 1u);
  // The body on the wire must be exactly what json::Marshal gives, with nothing added or dropped
  // on the way.
  EXPECT_EQ(requests[0].body, json::Marshal(body));
  // The key must be written even though the caller set no value for it.
  EXPECT_NE(requests[0].body.find("\"plandera\""), std::string::npos);
}

// Replies a service should never send must come back as errors (or decode safely).
TEST_F(ResourcesOfferingsTest, BadRepliesBecomeClearErrors) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  // The rows are a member of the wrong type, JSON cut off within a string, an HTML page, an empty
  // body, and valid JSON followed by a stray byte. An empty error marks the row that must decode.
  struct Case {
    std::string body;
    std::string error;  // part of the error text
  } cases[] = {
      {R"({"resources":[{"id":7}]})", "number"},
      {R"({"resources":[{"id":"o1","label":"A)", "error response from server: "},
      {"<html><body>Service Unavailable</body></html>", "error response from server: "},
      {"", "empty response body"},
      {R"({"resources":[{"id":"o1"}]})"
       "\xff",
       ""},  // content after the value is ignored
  };
  for (const Case& c : cases) {
    // Every body is labelled text/html, the valid one too, so decoding must not depend on the
    // content type.
    service.SetReply({200, c.body, "text/html"});
    auto page = e.GetOfferings("cat-2");
    if (c.error.empty()) {
      EXPECT_TRUE(page.has_value()) << c.body;
      continue;
    }
    ASSERT_FALSE(page.has_value()) << c.body;
    EXPECT_NE(page.error().message().find(c.error), std::string::npos)
        << c.body << " -> " << page.error().message();
  }

  // Invalid UTF-8 inside texts decodes to U+FFFD.
  service.SetReply({200, "{\"resources\":[{\"id\":\"o\xff\xfe\",\"label\":\"\xc3\"}]}"});
  auto page = e.GetOfferings("cat-2");
  ASSERT_TRUE(page.has_value()) << page.error().message();
  // Each bad byte is replaced on its own: "o" plus two bad bytes gives "o" plus two U+FFFD, which
  // are three bytes each.
  EXPECT_EQ(page->Resources.at(0).ID, "o\xEF\xBF\xBD\xEF\xBF\xBD");

  // A page of 10,000 offerings decodes whole.
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 10000; ++i) {
    // The nested kinds and versions make each entry several levels deep, so the page tests depth
    // as well as length.
    many.push_back({{"id", "o" + std::to_string(i)},
                    {"label", "Offering " + std::to_string(i)},
                    {"kinds", {{{"id", "k"}, {"versions", {{{"version", "1.0.0"}}}}}}}});
  }
  service.SetReply({200, nlohmann::json{{"total_count", 10000}, {"resources", many}}.dump()});
  page = e.GetOfferings("cat-2");
  ASSERT_TRUE(page.has_value()) << page.error().message();
  EXPECT_EQ(page->Resources.size(), 10000u);
  // i runs from 0 to 9999, so this label in last place shows that the end of the list arrived and
  // kept its position.
  EXPECT_EQ(page->Resources.back().Label, "Offering 9999");
}

}  // namespace
}  // namespace plugin::resources
