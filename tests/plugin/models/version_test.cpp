/*
 * Checks how a version and the records inside it are read from JSON and written back. The cases
 * cover zero times, a member whose JSON name differs from its field name, free-form values of
 * several shapes, and member order. Inputs list their members in another order than the expected
 * output where order is the point, so a pass shows that the record decides the order and not the
 * text that was read.
 */
#include "plugin/models/version.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(VersionTest, EmptyStateStillWritesStateAndValidationAsEmptyObjects) {
  // An unset created or updated is written as the zero time, 0001-01-01T00:00:00Z, while empty
  // nested records shrink to {} but keep their place.
  EXPECT_EQ(json::Marshal(Version{}),
            R"({"created":"0001-01-01T00:00:00Z","updated":"0001-01-01T00:00:00Z",)"
            R"("validation":{},"install":{},"entitlement":{},"deprecated":false,"state":{}})");
}

TEST(VersionTest, ValidationCompletionTimeTravelsAsValidated) {
  JobInformation j;
  // The input also holds a member called "completed", whose value is no time. It is skipped
  // without an error, so Completed can only have been filled from "validated".
  ASSERT_TRUE(json::Unmarshal(R"({"validated":"2021-01-02T03:04:05Z","completed":"x"})", j).ok());
  ASSERT_TRUE(j.Completed.has_value());
  EXPECT_EQ(j.Completed->Unix(), 1609556645);
  EXPECT_FALSE(j.Requested.has_value());
  EXPECT_EQ(json::Marshal(j), R"({"validated":"2021-01-02T03:04:05Z"})");
}

TEST(VersionTest, FreeFormMembersSurviveUntouched) {
  struct Case {
    const char* name;
    // Reencode has the same signature for every record type, so a plain function pointer lets one
    // table mix Configuration, Resource, JobInformation and Version.
    std::string (*reencode)(std::string_view);
    const char* in;
    const char* out;
  } cases[] = {
      {"configuration default and options", &Reencode<Configuration>,
       R"({"options":[{"b":1,"a":[2.0]},null],"default_value":{"k":"v"},"key":"k"})",
       R"({"key":"k","default_value":{"k":"v"},"required":false,"options":[{"a":[2],"b":1},null],)"
       R"("hidden":false})"},
      {"configuration without default writes null", &Reencode<Configuration>, R"({})",
       R"({"default_value":null,"required":false,"hidden":false})"},
      {"resource value", &Reencode<Resource>, R"({"value":0.5,"type":"cpu"})",
       R"({"type":"cpu","value":0.5})"},
      {"validation target", &Reencode<JobInformation>, R"({"target":{"n":3,"deep":{"x":[]}}})",
       R"({"target":{"deep":{"x":[]},"n":3}})"},
      {"metadata", &Reencode<Version>, R"({"metadata":{"x":1e21}})",
       R"({"created":"0001-01-01T00:00:00Z","updated":"0001-01-01T00:00:00Z","metadata":{"x":1e+21},)"
       R"("validation":{},"install":{},"entitlement":{},"deprecated":false,"state":{}})"},
  };
  // Values survive, but their spelling is normalised: 2.0 becomes 2, 1e21 becomes 1e+21, and the
  // keys b, a are written as a, b. A null inside an array keeps its position.
  for (const auto& c : cases) EXPECT_EQ(c.reencode(c.in), c.out) << c.name;
}

TEST(VersionTest, ScriptsAndStateKeepTableOrder) {
  EXPECT_EQ(
      Reencode<Script>(R"({"scope":"s","delete_script_permission":"dp","delete_script":"d",)"
                       R"("script_permission":"p","script":"x","instructions_i_18_n":{"en":"i"},)"
                       R"("instructions":"i"})"),
      R"({"instructions":"i","instructions_i_18_n":{"en":"i"},"script":"x",)"
      R"("script_permission":"p","delete_script":"d","delete_script_permission":"dp",)"
      R"("scope":"s"})");
  // The zero time in current_entered is written because it was sent. An empty State leaves both
  // times out, so presence decides here and not the value.
  EXPECT_EQ(Reencode<State>(R"({"pending_requested":"2020-01-01T00:00:00Z","pending":"p",)"
                            R"("current_entered":"0001-01-01T00:00:00Z","current":"c"})"),
            R"({"current":"c","current_entered":"0001-01-01T00:00:00Z","pending":"p",)"
            R"("pending_requested":"2020-01-01T00:00:00Z"})");
}

}  // namespace
}  // namespace plugin::models
