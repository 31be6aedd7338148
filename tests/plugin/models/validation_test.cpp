/*
 * Pins the exact JSON of the install and validation records: which members stay when empty, in
 * what order they are written, and how free-form values come back. Several cases pass a text
 * through Reencode, which reads it into a fresh record and marshals that record, so one comparison
 * covers both directions. The results are compared as whole strings, so a change in member order
 * fails as surely as a wrong value.
 */
#include "plugin/models/validation.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(PreinstallStatusTest, MissingExitCodeIsWrittenAsNull) {
  // An empty startTime is still written as "", while the empty reason and logs are left out.
  EXPECT_EQ(Reencode<PreinstallStatus>(R"({"phase":"Running"})"),
            R"({"phase":"Running","startTime":"","exitCode":null})");
  PreinstallStatus s;
  // A sent exit code of 0 has to stay apart from an absent one, so the check asks has_value()
  // before it looks at the number.
  ASSERT_TRUE(json::Unmarshal(R"({"exitCode":0,"startTime":"t","logs":"l","reason":"r"})", s).ok());
  ASSERT_TRUE(s.ExitCode.has_value());
  EXPECT_EQ(*s.ExitCode, 0);
  EXPECT_EQ(json::Marshal(s), R"({"startTime":"t","exitCode":0,"reason":"r","logs":"l"})");
}

TEST(OfferingRequestBodyTest, LeavesOutEmptyMembersButAlwaysWritesTheWorkspace) {
  EXPECT_EQ(json::Marshal(OfferingRequestBody{}), R"({"plandera":{}})");

  OfferingRequestBody b;
  b.ClusterID = "c1";
  b.Region = "us-south";
  b.Namespace = "ns";
  b.EntitlementAPIKey = "key";
  b.Plandera.Name = "ws";
  b.Plandera.Tags = {"t"};
  b.Plandera.ResourceGroupID = "rg";
  b.ScriptID = "s1";
  b.OverrideValues.value = {{"replicas", 3}};
  EXPECT_EQ(json::Marshal(b),
            R"({"cluster_id":"c1","region":"us-south","namespace":"ns",)"
            R"("override_values":{"replicas":3},"entitlement_apikey":"key",)"
            R"("plandera":{"name":"ws","tags":["t"],"resource_group_id":"rg"},"script_id":"s1"})");
}

TEST(OfferingRequestBodyTest, FreeFormNumberReadAsDoubleIsWrittenBackWhole) {
  OfferingRequestBody b;
  ASSERT_TRUE(json::Unmarshal(R"({"override_values":{"replicas":3,"ratio":0.25}})", b).ok());
  // The 3 is held as the double 3.0, so the writer has to drop the fraction to give back 3, while
  // 0.25 keeps its digits. Keys inside the free-form object come out sorted, which puts ratio
  // ahead of replicas.
  EXPECT_TRUE(b.OverrideValues.value["replicas"].is_number_float());
  EXPECT_EQ(json::Marshal(b), R"({"override_values":{"ratio":0.25,"replicas":3},"plandera":{}})");
}

TEST(InstallTargetTest, WritesEveryMember) {
  EXPECT_EQ(Reencode<InstallTarget>(R"({"region":"eu","plandera":true,"cluster_id":"c"})"),
            R"({"cluster_id":"c","cluster_name":"","namespace":"","override_values":null,)"
            R"("plandera":true,"workspace_id":"","region":"eu"})");
}

TEST(ValidationStatusTest, KeepsTimesAsSentAndTheTarget) {
  const char* in = R"({"target":{"workspace_id":"w","plandera":true,"release_name":"r",)"
                   R"("override_values":{"a":1}},"last_operation":"install","state":"valid",)"
                   R"("requested":"yesterday","validated":"2021-01-01T00:00:00.000Z"})";
  // "yesterday" is no timestamp, yet it comes back unchanged, because both times are carried as
  // plain text. The target omits the members that were not sent, unlike InstallTarget above.
  EXPECT_EQ(Reencode<ValidationStatus>(in),
            R"({"validated":"2021-01-01T00:00:00.000Z","requested":"yesterday","state":"valid",)"
            R"("last_operation":"install","target":{"override_values":{"a":1},)"
            R"("release_name":"r","plandera":true,"workspace_id":"w"}})");
  EXPECT_EQ(json::Marshal(ValidationStatus{}),
            R"({"validated":"","requested":"","state":"","last_operation":"","target":{}})");
}

}  // namespace
}  // namespace plugin::models
