/*
 * Runs the catalog and search calls against local HTTP servers and checks both the requests they
 * send and what they make of the replies. Tests direct the endpoint to a server through
 * KINTRA_ENDPOINT. The first tests cover request lines, bodies, lookup by id or label, and
 * tracing. The search tests share a fixture that answers from a fixed set of catalogs and can be
 * switched to fail. Search filters the catalog list, then reads the offerings of the matching
 * catalogs, and the error it reports is that of the last one. A final comparison draws results as
 * trees to show that reading selected members loses nothing visible.
 */
#include <gtest/gtest.h>

#include <optional>

#include "endpoint_fixture.h"
#include "plugin/errors/errors.h"
#include "plugin/utils/nodes.h"
#include "plugin/utils/printers.h"
#include "plugin/utils/rich_records_fixture.h"
#include "sdk/terminal/color.h"

namespace plugin::resources {
namespace {

using testing::ErrorOf;
using testing::StandInService;

class ResourcesCatalogsTest : public testing::EndpointTest {};

TEST_F(ResourcesCatalogsTest, OperationsStatusesAndWrapping) {
  KintraEndpoint e = MakeEndpoint();
  models::Catalog catalog;
  catalog.ID = "cat-9";
  models::Enterprise enterprise;
  enterprise.ID = "ent-1";
  // Each row holds a call, the request line it should lead to and the status that counts as
  // success, which is 201 for CreateCatalog and 200 for the others. ErrorOf reduces calls that
  // return a value to their error, so all rows have one shape. Lookups by label, such as "my
  // catalog" and "MY CATALOG", must end in a request for the id cat-1.
  testing::ExpectOperationOutcomes(
      e, env_,
      {
          {[](auto& e) { return ErrorOf(e.ListCatalogs()); }, "GET /api/v1-beta/catalogs", 200,
           "error"},
          {[](auto& e) { return ErrorOf(e.GetCatalog("my catalog")); },
           "GET /api/v1-beta/catalogs/cat-1", 200, "error"},
          {[](auto& e) { return e.CreateCatalog("L", "g", "d"); }, "POST /api/v1-beta/catalogs",
           201, "error"},
          {[](auto& e) { return e.DeleteCatalog("cat-1"); }, "DELETE /api/v1-beta/catalogs/cat-1",
           200, "error"},
          {[&](auto& e) { return e.UpdateCatalog(catalog); }, "PUT /api/v1-beta/catalogs/cat-9",
           200, "error"},
          {[](auto& e) { return ErrorOf(e.GetCatalogAccount()); },
           "GET /api/v1-beta/catalogaccount", 200, "error"},
          {[](auto& e) { return e.SetCatalogAccount({}); }, "PUT /api/v1-beta/catalogaccount", 200,
           "error"},
          {[](auto& e) { return ErrorOf(e.GetEnterpriseFilter("ent-1")); },
           "GET /api/v1-beta/enterprises/ent-1", 200, "error"},
          {[&](auto& e) { return e.SetEnterpriseFilter(enterprise); },
           "PUT /api/v1-beta/enterprises/ent-1", 200, "error"},
          {[](auto& e) { return ErrorOf(e.GetEnterpriseInfo("acc-7")); },
           "GET /ui/v1/enterprises?enterprise_account_id=acc-7", 200, "error"},
          {[](auto& e) { return ErrorOf(e.GetLandingContext()); }, "GET /ui/v1/landing/context",
           200, "error"},
          {[](auto& e) { return ErrorOf(e.GetCatalogContext("MY CATALOG")); },
           "GET /ui/v1/catalogs/cat-1/context", 200, "error"},
      });
}

TEST_F(ResourcesCatalogsTest, RequestBodies) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  // The reply has to be in place before the call it answers: 201 for the creation, then 200 for
  // the update.
  service.SetReply({201, ""});
  ASSERT_TRUE(e.CreateCatalog("Label <x>", "group-1", "").ok());
  service.SetReply({200, ""});
  models::Catalog c;
  c.ID = "cat-2";
  // Only Created is set. Updated keeps the zero time, so the body shows one time of each sort.
  c.Created = *base::Timestamp::ParseRFC3339("2020-01-02T03:04:05Z");
  ASSERT_TRUE(e.UpdateCatalog(c).ok());

  auto requests = service.requests();
  // Exactly two requests means that neither call looked anything up first; the update takes its
  // address from c.ID.
  ASSERT_EQ(requests.size(), 2u);
  // Every member of a new catalog is sent, in this order, also when empty.
  EXPECT_EQ(
      requests[0].body,
      R"({"label":"Label \u003cx\u003e","resource_group_id":"group-1","short_description":""})");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  // An update sends the whole record, times included.
  EXPECT_EQ(requests[1].body, json::Marshal(c));
  EXPECT_NE(requests[1].body.find(R"("created":"2020-01-02T03:04:05Z")"), std::string::npos);
  EXPECT_NE(requests[1].body.find(R"("updated":"0001-01-01T00:00:00Z")"), std::string::npos);
}

TEST_F(ResourcesCatalogsTest, CatalogResolutionByIdOrLabel) {
  StandInService service;
  SetEnv("KINTRA_ENDPOINT", service.url());
  KintraEndpoint e = MakeEndpoint();
  EXPECT_TRUE(e.GetCatalog("MY catalog").has_value());
  // A label has to match as a whole, though in any letter case: "MY catalog" is found above, while
  // "My" is only its beginning and is not.
  EXPECT_TRUE(e.GetCatalog("My").error().Is(errors::ErrCatalogNotFound()));
  // Deleting resolves the name first, so a name that matches nothing ends the call before a DELETE
  // is sent.
  EXPECT_TRUE(e.DeleteCatalog("cat").Is(errors::ErrCatalogNotFound()));
  // Only the resolved catalog was asked for; nothing was deleted.
  EXPECT_EQ(service.Others(), std::vector<std::string>{"GET /api/v1-beta/catalogs/cat-1"});
}

// The body a trace shows for the last reply.
std::string TracedBody(const std::string& trace) {
  // Searching from the end picks the last reply when the trace holds several.
  const std::size_t begin = trace.rfind("Body:\n");
  if (begin == std::string::npos) return "";
  // Six is the length of "Body:\n", so the text starts right after that line break.
  const std::size_t from = begin + 6;
  // The body ends at the first blank line. Without one, find returns npos, and the resulting huge
  // count makes substr run to the end of the trace.
  return trace.substr(from, trace.find("\n\n", from) - from);
}

// A listing read with a selection reads the same whether it is traced or not, and the trace
// shows the page whole, as it shows a page fetched whole.
TEST_F(ResourcesCatalogsTest, ATracedListingReadsWhatAnUntracedOneReads) {
  const std::string page =
      R"({"total_count":2,"resources":[{"id":"c1","label":"One","catalog_icon_url":"https://i/1",)"
      R"("updated":"2020-05-04T12:30:00Z","tags":["a"]},{"id":"c2","label":"Two"}]})";
  // The handler ignores the address and gives the same page to every request. It holds `page` by
  // reference, which is sound because `page` is declared first and therefore outlives the server.
  testutil::LoopbackServer server([&](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, page};
  });
  SetEnv("KINTRA_ENDPOINT", server.url());
  KintraEndpoint e = MakeEndpoint();
  using models::Catalog;
  // Only these two members are asked for, although the page also carries an icon address, a time
  // and tags.
  const json::Select<Catalog> shown{json::KeyPath<&Catalog::ID>(),
                                    json::KeyPath<&Catalog::Label>()};
  auto listed = [&](std::string* trace) {
    // The capture lives only as long as this call, so the second listing starts after the first
    // capture has been destroyed. Its text is copied out before the return for the same reason.
    std::optional<testing::TraceCapture> capture;
    if (trace != nullptr) capture.emplace();
    std::vector<std::string> read;
    auto present = e.EachCatalog([&](Catalog&& c) { read.push_back(json::Marshal(c)); }, &shown);
    // value_or(false) makes a failed listing and one that reports nothing present fail the same
    // check.
    EXPECT_TRUE(present.value_or(false));
    if (trace != nullptr) *trace = capture->text();
    return read;
  };
  std::string trace;
  const std::vector<std::string> traced = listed(&trace);
  const std::vector<std::string> untraced = listed(nullptr);
  EXPECT_EQ(traced, untraced);
  ASSERT_EQ(traced.size(), 2u);
  // Proves that the selection took effect: the icon address is in the page but not in the record
  // that was read. Without this check the two listings could agree simply by both reading
  // everything.
  EXPECT_EQ(traced[0].find("https://i/1"), std::string::npos) << traced[0];

  testing::TraceCapture fetched;
  ASSERT_TRUE(e.ListCatalogs().has_value());
  EXPECT_NE(TracedBody(trace).find(R"("catalog_icon_url":"https://i/1")"), std::string::npos)
      << trace;
  EXPECT_EQ(TracedBody(trace), TracedBody(fetched.text()));
}

// Catalogs Team Alpha (c1), Team Beta (c2, whose offerings cannot be listed) and Empty (c3).
class ResourcesSearchTest : public testing::EndpointTest {
 protected:
  // Builds one kind as the server would send it. A version's id is its name with "v-" in front, so
  // "1.0.0" gets the id v-1.0.0, which lets a test search by id and by name separately.
  static nlohmann::json Kind(const char* id, bool plans, std::vector<const char*> versions) {
    nlohmann::json v = nlohmann::json::array();
    for (const char* name : versions)
      v.push_back({{"id", std::string("v-") + name}, {"version", name}});
    nlohmann::json k = {{"id", id}, {"versions", v}};
    // The inner braces make an array holding one object. With one pair fewer the same words would
    // become an array of two strings. Without plans the member is absent, not empty.
    if (plans) k["plans"] = nlohmann::json::array({{{"id", "plan-1"}}});
    return k;
  }

  testutil::Reply Answer(const testutil::ReceivedRequest& r) {
    if (r.target == "/api/v1-beta/catalogs") {
      // Any status other than 200 replaces the catalog list, so a search fails before it asks for
      // offerings.
      if (catalogs_status_ != 200) return {catalogs_status_, "{}"};
      return {200,
              R"({"resources":[{"id":"c1","label":"Team Alpha"},{"id":"c2","label":"Team Beta"},
                       {"id":"c3","label":"Empty"}]})"};
    }
    if (r.target == "/api/v1-beta/catalogs/c1/offerings") {
      nlohmann::json offerings = nlohmann::json::array(
          {{{"id", "o1"},
            {"label", "Web Server"},
            {"kinds", {Kind("k1", true, {"1.0.0", "2.0.1"}), Kind("k2", false, {"2.1.0"})}}},
           {{"id", "o2"},
            {"label", "Database"},
            {"kinds", {Kind("k3", false, {"1.0.0"}), Kind("k4", false, {})}}},
           {{"id", "o3"}, {"label", "Web Cache"}}});
      return {200, nlohmann::json{{"resources", offerings}}.dump()};
    }
    if (r.target == "/api/v1-beta/catalogs/c2/offerings") {
      // Two whole offerings, then the reply breaks off.
      if (beta_cut_) {
        // The status is 200, so the failure shows only while the body is being read. Without the
        // switch the same address fails openly with 500.
        return {200, R"({"resources":[{"id":"b1","label":"Web One"},{"id":"b2"},{"id)"};
      }
      return {500, R"({"error":"down"})"};
    }
    // Catalog c3 is answered here: a successful reply with no offerings.
    return {200, R"({"resources":[]})"};
  }

  static std::vector<std::string> Kinds(const models::Offering& o) {
    std::vector<std::string> out;
    for (const auto& k : o.Kinds) {
      // Gives one line per kind, such as "k1: 1.0.0 2.0.1", so that order, repetition and
      // narrowing can be compared as plain strings. A kind without versions would read "k4:".
      std::string text = k.ID + ":";
      for (const auto& v : k.Versions) text += " " + v.Version;
      out.push_back(text);
    }
    return out;
  }

  // Both switches are read while a request is answered, so a test may change them after the server
  // has started. They stand before server_ because members are built in order and destroyed in
  // reverse, which keeps them alive as long as the handler.
  int catalogs_status_ = 200;
  bool beta_cut_ = false;
  testutil::LoopbackServer server_{
      [this](const testutil::ReceivedRequest& r) { return Answer(r); }};
  // Needs the server's address, so it has to be declared after server_.
  EnvSetting cm_{env_, "KINTRA_ENDPOINT", server_.url()};
};

TEST_F(ResourcesSearchTest, EmptyTextsFindEveryCatalogWithOfferings) {
  KintraEndpoint e = MakeEndpoint();
  SearchResult all = e.Search("", "", "");
  // Team Beta's failure is not reported: Empty, which answered, was the last matching catalog.
  EXPECT_TRUE(all.Err.ok()) << all.Err.message();
  // Team Beta failed and Empty has no offerings, so neither is listed.
  ASSERT_EQ(all.Catalogs.size(), 1u);
  const models::Catalog& alpha = all.Catalogs[0];
  EXPECT_EQ(alpha.ID, "c1");
  ASSERT_EQ(alpha.Offerings.size(), 3u);
  // The first kind has plans: all kinds, then the kinds with matching versions again.
  EXPECT_EQ(Kinds(alpha.Offerings[0]), (std::vector<std::string>{"k1: 1.0.0 2.0.1", "k2: 2.1.0",
                                                                 "k1: 1.0.0 2.0.1", "k2: 2.1.0"}));
  // No plans in the first kind: only kinds that have versions.
  EXPECT_EQ(Kinds(alpha.Offerings[1]), std::vector<std::string>{"k3: 1.0.0"});
  // An offering without kinds is kept without kinds.
  EXPECT_TRUE(alpha.Offerings[2].Kinds.empty());
  // The offerings reply holds no catalog name; the search copies it from the catalog that was
  // being read.
  for (const auto& o : alpha.Offerings) EXPECT_EQ(o.CatalogName, "Team Alpha");
}

TEST_F(ResourcesSearchTest, NarrowsByTextsAndReportsTheLastMatchingCatalogsFailure) {
  KintraEndpoint e = MakeEndpoint();
  // "TEAM" matches Alpha and Beta in any letter case. Beta comes last, so its 500 is reported
  // while Alpha's findings are kept. "web" then keeps Web Server and Web Cache and drops Database.
  SearchResult r = e.Search("TEAM", "web", "1.0");
  EXPECT_EQ(r.Err.message(), "Error response from server. Status code: 500");
  ASSERT_EQ(r.Catalogs.size(), 1u);
  ASSERT_EQ(r.Catalogs[0].Offerings.size(), 2u);
  // "1.0" is part of 1.0.0 and 2.1.0 but not of 2.0.1.
  EXPECT_EQ(Kinds(r.Catalogs[0].Offerings[0]),
            (std::vector<std::string>{"k1: 1.0.0 2.0.1", "k2: 2.1.0", "k1: 1.0.0", "k2: 2.1.0"}));

  // Ids match exactly: catalog c1, offering o2, version v-1.0.0.
  SearchResult by_id = e.Search("c1", "o2", "v-1.0.0");
  // "c1" occurs in no label, so this hit can only come from the id. The first kind of o2 has no
  // plans, so the list holds just k3, with no full copy ahead of it.
  ASSERT_EQ(by_id.Catalogs.size(), 1u);
  ASSERT_EQ(by_id.Catalogs[0].Offerings.size(), 1u);
  EXPECT_EQ(Kinds(by_id.Catalogs[0].Offerings[0]), std::vector<std::string>{"k3: 1.0.0"});
  // A matching offering stays even when none of its versions match.
  SearchResult none = e.Search("alpha", "database", "9.9");
  ASSERT_EQ(none.Catalogs.size(), 1u);
  EXPECT_TRUE(none.Catalogs[0].Offerings.at(0).Kinds.empty());
}

TEST_F(ResourcesSearchTest, OfferingsOfAReplyThatBreaksOffAreDropped) {
  beta_cut_ = true;
  KintraEndpoint e = MakeEndpoint();
  for (bool traced : {false, true}) {
    // Traced or not, the replies are read record by record as they arrive.
    std::optional<testing::TraceCapture> trace;
    if (traced) trace.emplace();
    SearchResult r = e.Search("", "", "");
    EXPECT_TRUE(r.Err.ok()) << r.Err.message();  // Empty answered last
    ASSERT_EQ(r.Catalogs.size(), 1u) << traced;
    EXPECT_EQ(r.Catalogs[0].ID, "c1");
    // Beta is now the only match, so its error is no longer covered by a later catalog. Its two
    // complete offerings are discarded along with the broken one.
    SearchResult beta = e.Search("beta", "", "");
    EXPECT_EQ(beta.Err.message(), "unexpected end of JSON input");
    EXPECT_TRUE(beta.Catalogs.empty()) << traced;
  }
}

// The search's findings drawn as a tree.
std::string Tree(const SearchResult& found) {
  std::vector<utils::Node> roots;
  for (const models::Catalog& c : found.Catalogs) roots.push_back(utils::CatalogNode(c, false));
  std::ostringstream out;
  auto table = sdk::terminal::NewTable(out, {"", ""});
  utils::PrintCatalogTree(*table, std::move(roots));
  // The table has to be printed before the stream is read, since the returned text is whatever
  // Print has written by then.
  table->Print();
  return out.str();
}

// What the search's table shows of offerings read with only the members the tree shows is what
// it shows of the whole offerings, matched and narrowed alike.
TEST_F(ResourcesCatalogsTest, TheSearchTreeReadsAllItShowsAndMatchesBy) {
  // Colour codes would split or surround the words that the test looks for in the drawn text.
  sdk::terminal::SetColorsEnabled(false);
  auto with_plans = plugin::testing::Rich<models::Offering>();
  with_plans.Label = "Web Server";
  with_plans.Kinds[0].TargetKind = "zup";
  with_plans.Kinds[0].Versions[0].Version = "1.0.0";
  with_plans.Kinds[0].Versions[0].State.Current = "account-published";
  with_plans.Kinds[1].Versions[1].Version = "2.0.1";
  // The copy takes the search's other path: with no plans in its first kind, only kinds with
  // matching versions are listed. The original lists all kinds first and then the matching ones.
  auto without_plans = with_plans;
  without_plans.ID = "o2";
  without_plans.Kinds[0].Plans.clear();
  without_plans.Kinds[1].TargetKind = "zorl";
  const nlohmann::json offerings =
      nlohmann::json::array({nlohmann::json::parse(json::Marshal(with_plans)),
                             nlohmann::json::parse(json::Marshal(without_plans))});
  testutil::LoopbackServer server([&](const testutil::ReceivedRequest& r) {
    if (r.target == "/api/v1-beta/catalogs") {
      return testutil::Reply{200, R"({"resources":[{"id":"c1","label":"Rich"}]})"};
    }
    return testutil::Reply{200, nlohmann::json{{"resources", offerings}}.dump()};
  });
  SetEnv("KINTRA_ENDPOINT", server.url());
  KintraEndpoint e = MakeEndpoint();
  // The empty text narrows nothing and "1.0" finds 1.0.0. A selection that left out a member used
  // for matching would therefore change the tree, not just one that left out a member being drawn.
  for (const char* version : {"", "1.0", "v-none"}) {
    const std::string whole = Tree(e.Search("rich", "web", version));
    // Guards the comparison below, which two empty trees would also satisfy. The words stand for
    // the state "account-published" set above.
    EXPECT_NE(whole.find("Published to account"), std::string::npos) << whole;
    EXPECT_EQ(Tree(e.Search("rich", "web", version, &utils::OfferingNodeMembers())), whole)
        << version;
  }
}

TEST_F(ResourcesSearchTest, CatalogListFailures) {
  KintraEndpoint e = MakeEndpoint();
  // The list accepts only 200, so even another success status such as 201 is reported as an error.
  catalogs_status_ = 201;
  SearchResult created = e.Search("", "", "");
  EXPECT_EQ(created.Err.message(), "Error response from server. Status code: 201. Error: Created");
  EXPECT_TRUE(created.Catalogs.empty());

  // The endpoint object already exists at this point, so the changed address takes effect only
  // because it is looked up at the time of the call. Nothing is expected to listen on port 1,
  // which makes the connection itself fail.
  SetEnv("KINTRA_ENDPOINT", "http://127.0.0.1:1");
  SearchResult failed = e.Search("", "", "");
  // rfind with position 0 tests for a prefix. The rest of the message comes from the failed
  // connection and is left unchecked.
  EXPECT_EQ(failed.Err.message().rfind("error response from server: ", 0), 0u);
  EXPECT_TRUE(failed.Catalogs.empty());
}

}  // namespace
}  // namespace plugin::resources
