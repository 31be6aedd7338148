/*
 * Checks the largest record of the wire model, an offering with its kinds, versions, plans and
 * deployments. One long reply and its expected rewriting are shared by two tests: the first
 * compares the text, the second the fields behind it. The others cover an almost empty offering,
 * the rating counts, the messages for members of an unexpected type and a page of offerings. A
 * change to a record's keys, order or omission rules has to be carried into kWritten by hand.
 */
#include "plugin/models/offering.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::ReadError;
using wiretest::Reencode;

// A reply as the service might send it: members in its own order, unknown members, numbers
// written with fractions, a time with an offset.
constexpr const char* kReply = R"({
  "provider": "Orvane", "hidden": false, "catalog_id": "cat1", "id": "off1", "_id": "off1",
  "_rev": "3-abc", "url": "https://cm/off1", "crn": "crn:v1:off1", "label": "Redis <Fast>",
  "name": "redis", "label_i18n": {"fr": "Redis FR", "en": "Redis"}, "tags": ["db", "cache"],
  "rating": {"one_start_count": 0, "four_start_count": 2},
  "created": "2021-03-04T05:06:07.500+01:00", "updated": "2021-03-05T00:00:00Z",
  "short_description": "In-memory store",
  "features": [{"descripton": "Very", "title": "Fast", "title_i_18_n": {"en": "Fast"}}],
  "kinds": [{
    "id": "k1", "format_kind": "helm", "install_kind": "helm", "target_kind": "iks",
    "created": "2021-03-04T05:06:07Z", "updated": "2021-03-04T05:06:07Z",
    "metadata": {"z": 1.0, "a": {"b": [true, null, 2.50]}},
    "versions": [{
      "id": "v1", "version": "1.0.0", "sha": "abc", "created": "2021-03-04T05:06:07Z",
      "updated": "2021-03-04T05:06:07Z", "tgz_url": "https://x/redis-1.0.0.tgz?a=1&b=2",
      "configuration": [{"key": "replicas", "type": "int", "default_value": 3, "required": true,
                         "options": [1, "two"], "hidden": false}],
      "validation": {"validated": "2021-04-01T10:00:00Z", "state": "valid",
                     "last_operation": "install", "target": {"cluster_id": "c1"}},
      "required_resources": [{"type": "mem", "value": "4Gi"}],
      "install": {"instructions": "helm install"},
      "pre_install": [{"script": "echo hi", "scope": "cluster"}],
      "entitlement": {"part_numbers": []},
      "licenses": [{"id": "l1", "name": "Apache-2.0", "url": "https://a"}],
      "deprecated": false,
      "state": {"current": "account-published", "current_entered": "2021-04-02T00:00:00.123Z"},
      "version_locator": "cat1.v1", "unknown_member": {"x": 1}
    }],
    "plans": [{
      "id": "p1", "label": "Standard", "name": "standard", "created": "2021-03-04T05:06:07Z",
      "updated": "2021-03-04T05:06:07Z", "additional_features": [{"title": "HA"}],
      "metadata": {"price": 0},
      "deployments": [{"id": "d1", "label": "us-south", "name": "d",
                       "created": "2021-03-04T05:06:07Z", "updated": "2021-03-04T05:06:07Z",
                       "metadata": {}, "state": {"current": "public-published"}}]
    }]
  }],
  "public_original_crn": "crn:v1:orig", "orvane_publish_approved": true,
  "public_publish_approved": false, "metadata": {"n": 3, "s": "<&>"}, "disclaimer": ""
})";

// The same offering written by the rules of the wire model, by hand from the record tables.
constexpr const char* kWritten =
    R"({"id":"off1","_id":"off1","_rev":"3-abc","url":"https://cm/off1","crn":"crn:v1:off1",)"
    R"("label_i18n":{"en":"Redis","fr":"Redis FR"},"label":"Redis \u003cFast\u003e",)"
    R"("name":"redis","tags":["db","cache"],"rating":{"four_start_count":2},)"
    R"("created":"2021-03-04T05:06:07.5+01:00","updated":"2021-03-05T00:00:00Z",)"
    R"("short_description":"In-memory store",)"
    R"("features":[{"title_i_18_n":{"en":"Fast"},"title":"Fast","descripton":"Very"}],)"
    R"("kinds":[{"id":"k1","format_kind":"helm","install_kind":"helm",)"
    R"("created":"2021-03-04T05:06:07Z","updated":"2021-03-04T05:06:07Z","target_kind":"iks",)"
    R"("metadata":{"a":{"b":[true,null,2.5]},"z":1},)"
    R"("versions":[{"id":"v1","version":"1.0.0","sha":"abc",)"
    R"("created":"2021-03-04T05:06:07Z","updated":"2021-03-04T05:06:07Z",)"
    R"("tgz_url":"https://x/redis-1.0.0.tgz?a=1\u0026b=2",)"
    R"("configuration":[{"key":"replicas","type":"int","default_value":3,"required":true,)"
    R"("options":[1,"two"],"hidden":false}],)"
    R"("validation":{"validated":"2021-04-01T10:00:00Z","state":"valid",)"
    R"("last_operation":"install","target":{"cluster_id":"c1"}},)"
    R"("required_resources":[{"type":"mem","value":"4Gi"}],)"
    R"("install":{"instructions":"helm install"},)"
    R"("pre_install":[{"script":"echo hi","scope":"cluster"}],"entitlement":{},)"
    R"("licenses":[{"id":"l1","name":"Apache-2.0","url":"https://a"}],"deprecated":false,)"
    R"("state":{"current":"account-published","current_entered":"2021-04-02T00:00:00.123Z"},)"
    R"("version_locator":"cat1.v1"}],)"
    R"("plans":[{"id":"p1","label":"Standard","name":"standard",)"
    R"("created":"2021-03-04T05:06:07Z","updated":"2021-03-04T05:06:07Z",)"
    R"("additional_features":[{"title":"HA"}],"metadata":{"price":0},)"
    R"("deployments":[{"id":"d1","label":"us-south","name":"d",)"
    R"("created":"2021-03-04T05:06:07Z","updated":"2021-03-04T05:06:07Z",)"
    R"("state":{"current":"public-published"}}]}]}],)"
    R"("orvane_publish_approved":true,"public_original_crn":"crn:v1:orig",)"
    R"("catalog_id":"cat1","catalog_name":"","metadata":{"n":3,"s":"\u003c\u0026\u003e"},)"
    R"("hidden":false,"provider":"Orvane"})";

TEST(OfferingTest, RealisticReplyIsWrittenBackByTheRules) {
  EXPECT_EQ(Reencode<Offering>(kReply), kWritten);
  // Reading the written text again must change nothing. This catches a member that is written
  // under a key, or in a form, that the reader does not accept.
  EXPECT_EQ(Reencode<Offering>(kWritten), kWritten);
}

TEST(OfferingTest, ReadsTheNestedRecords) {
  Offering o;
  ASSERT_TRUE(json::Unmarshal(kReply, o).ok());
  // The sizes are asserted before indexing, because operator[] on a vector does not check its
  // range.
  ASSERT_EQ(o.Kinds.size(), 1u);
  const Kind& k = o.Kinds[0];
  ASSERT_EQ(k.Versions.size(), 1u);
  // k and v refer into o, so they stay valid only while o and its lists are left unchanged.
  const Version& v = k.Versions[0];
  EXPECT_EQ(v.VersionLocator, "cat1.v1");
  EXPECT_EQ(v.State.Current, "account-published");
  // Completed is filled from the key "validated". It is optional, so it is tested before the
  // dereference below.
  ASSERT_TRUE(v.Validation.Completed.has_value());
  EXPECT_EQ(v.Validation.Completed->RFC3339(), "2021-04-01T10:00:00Z");
  // A default value may be of any JSON type, so the caller names the type it wants; the 3 of the
  // reply is read as a double here.
  EXPECT_EQ(v.Configuration[0].DefaultValue.get<double>(), 3.0);
  ASSERT_EQ(k.Plans.size(), 1u);
  // The state of a deployment is separate from that of a version: this one is public-published,
  // the version above account-published.
  EXPECT_EQ(k.Plans[0].Deployments[0].State.Current, "public-published");
  EXPECT_EQ(o.Rating.FourStartCount, 2);
  // The field is named differently from its key, which is public_original_crn.
  EXPECT_EQ(o.PublishOriginalCRN, "crn:v1:orig");
  // The offset +01:00 is kept in seconds, 1 * 60 * 60 = 3600, so the time can be written back with
  // the offset it came with.
  EXPECT_EQ(o.Created.OffsetSeconds(), 3600);
}

TEST(OfferingTest, EmptyOfferingAlwaysWritesCatalogHiddenAndProvider) {
  // Besides the id, only the rating, the two times, catalog_id, catalog_name, hidden and provider
  // are written when empty. Other empty members, such as the label and the kinds, stay out.
  EXPECT_EQ(Reencode<Offering>(R"({"id":"o"})"),
            R"({"id":"o","rating":{},"created":"0001-01-01T00:00:00Z",)"
            R"("updated":"0001-01-01T00:00:00Z","catalog_id":"","catalog_name":"",)"
            R"("hidden":false,"provider":""})");
}

TEST(OfferingTest, RatingHasOnlyFourStarCounts) {
  // The counts are given from four down to one and written from one up to four. There is no field
  // for five_start_count, so its 5 is lost.
  EXPECT_EQ(
      Reencode<Rating>(R"({"four_start_count":4,"three_start_count":3,"two_start_count":2,)"
                       R"("one_start_count":1,"five_start_count":5})"),
      R"({"one_start_count":1,"two_start_count":2,"three_start_count":3,"four_start_count":4})");
}

TEST(OfferingTest, UnexpectedMemberTypesAreClearErrors) {
  struct Case {
    const char* in;
    // A message gives the JSON type found, the key and the type expected. The key is the innermost
    // one without its path: a number deep in kinds, versions and state is reported just as
    // "current". Where the type fits but the value does not, the value is quoted, as with "soon"
    // for a time and 2.5 for an integer, which is refused and not rounded.
    const char* error;
  } cases[] = {
      {R"({"label":5})", R"(json: cannot unmarshal number into "label" (expected string))"},
      {R"({"kinds":{}})", R"(json: cannot unmarshal object into "kinds" (expected array))"},
      {R"({"rating":[]})", R"(json: cannot unmarshal array into "rating" (expected object))"},
      {R"({"hidden":"no"})", R"(json: cannot unmarshal string into "hidden" (expected bool))"},
      {R"({"metadata":"x"})", R"(json: cannot unmarshal string into "metadata" (expected object))"},
      {R"({"kinds":[{"versions":[{"state":{"current":1}}]}]})",
       R"(json: cannot unmarshal number into "current" (expected string))"},
      {R"({"kinds":[{"plans":[{"created":"soon"}]}]})",
       R"(json: cannot unmarshal "soon" into "created" (expected RFC 3339 time))"},
      {R"({"rating":{"one_start_count":2.5}})",
       R"(json: cannot unmarshal number 2.5 into "one_start_count" (expected integer))"},
  };
  // The input is printed on failure because the rows have no label of their own.
  for (const auto& c : cases) EXPECT_EQ(ReadError<Offering>(c.in), c.error) << c.in;
}

TEST(OfferingsTest, PageOfOfferingsKeepsResourceOrder) {
  // The identifiers come in descending order, so a page that sorted its resources would fail.
  // Members of the envelope missing from the reply, such as the limit, are no error.
  Offerings page;
  ASSERT_TRUE(
      json::Unmarshal(R"({"total_count":2,"resources":[{"id":"b"},{"id":"a"}]})", page).ok());
  ASSERT_EQ(page.Resources.size(), 2u);
  EXPECT_EQ(page.Resources[0].ID, "b");
  EXPECT_EQ(page.Resources[1].ID, "a");
}

}  // namespace
}  // namespace plugin::models
