// `catalog delete` in-process, against the HTTP stub.

#include "plugin/commands/cmddelete/delete.h"

#include "plugin/commands/behavior/behavior.h"
#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmddelete {
namespace {

// Runs the delete command against a fixed list of two catalogs. The name is looked up in the list,
// the right to delete is asked for the id found, and the DELETE goes to that same id. Tests queue
// these replies in the order the command needs them, then check the error and the output.
constexpr char kCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"c2","label":"Prod Apps"}]})";

class DeleteTest : public testutil::CommandTest {
 protected:
  void ExpectRights(const char* id, bool can_delete) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
    Http().Expect("GET", std::string("/ui/v1/catalogs/") + id + "/context",
                  {200, can_delete ? R"({"can_delete":true})" : R"({"can_delete":false})"});
  }
};

TEST_F(DeleteTest, DeletesWhenTheUserMay) {
  ExpectRights("c1", true);
  // The list is queued a second time because the command reads it again between the rights check
  // and the DELETE.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  Http().Expect("DELETE", "/api/v1-beta/catalogs/c1", {200, "{}"});
  // The name matches without regard to case: "dev catalog" finds "Dev Catalog" and so c1.
  ASSERT_EQ(Run({"delete", "--catalog", "dev catalog"}).message(), "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(DeleteTest, RefusedWithoutTheRight) {
  // Neither a second list nor a DELETE is queued, since the refusal must end the command here.
  ExpectRights("c2", false);
  EXPECT_TRUE(Run({"delete", "--catalog", "Prod Apps"}).Is(errors::ErrNoPermissionDeleteCatalog()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(DeleteTest, PositionalNameCountsOnlyBelowBehaviour10) {
  ExpectRights("c2", true);
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  Http().Expect("DELETE", "/api/v1-beta/catalogs/c2", {200, "{}"});
  ASSERT_EQ(Run({"delete", "Prod Apps"}).message(), "");
  EXPECT_EQ(Out(), "OK\n");

  // From here to the end of the test the positional name no longer counts, so the same arguments
  // fail as if no name were given.
  testutil::ScopedBetaBehavior beta(behavior::kBehavior10);
  base::Error err = Run({"delete", "Prod Apps"});
  EXPECT_TRUE(err.Is(errors::ErrCatalogNameRequired())) << err.message();
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmddelete
