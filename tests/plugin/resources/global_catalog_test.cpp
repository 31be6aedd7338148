#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "settings/settings.h"

namespace plugin::resources {
namespace {

using testing::ErrorOf;

// Member order matters. The mutex and the reply table come before the server because its handler
// uses them, so they are built first and destroyed last. The two environment settings come after
// the server because the first needs its address.
class ResourcesGlobalCatalogTest : public testing::EndpointTest {
 protected:
  // Answers by target; anything unknown is a 404 JSON error reply.
  testutil::Reply Answer(const testutil::ReceivedRequest& r) {
    // Answer runs on behalf of the server while a test may be changing replies_ through Reply, so
    // both take the same lock.
    std::lock_guard lock(mu_);
    auto it = replies_.find(r.target);
    return it != replies_.end() ? it->second : testutil::Reply{404, R"({"error":"none"})"};
  }
  void Reply(const std::string& target, testutil::Reply reply) {
    std::lock_guard lock(mu_);
    replies_[target] = std::move(reply);
  }
  // Lists path and query of the recorded requests in order, including those answered with a 404.
  std::vector<std::string> Targets() const {
    std::vector<std::string> out;
    for (const auto& r : server_.requests()) out.push_back(r.target);
    return out;
  }

  std::mutex mu_;
  std::map<std::string, testutil::Reply> replies_;
  testutil::LoopbackServer server_{
      [this](const testutil::ReceivedRequest& r) { return Answer(r); }};
  EnvSetting gc_{env_, "GLOBAL_CATALOG_ENDPOINT", server_.url()};
  EnvSetting cm_{env_, "KINTRA_ENDPOINT", "http://127.0.0.1:1"};  // never used here
};

TEST_F(ResourcesGlobalCatalogTest, OperationsStatusesAndWrapping) {
  KintraEndpoint e = MakeEndpoint();
  const std::string categories = "/api/v1/catalog_features_categories?complete=true&depth=" +
                                 std::string(settings::kCategoryTreeDepth);
  // The helper points the environment at its own short-lived service and leaves it there, so any
  // check that needs server_ would have to come before this call.
  testing::ExpectOperationOutcomes(
      e, env_,
      {
          {[](auto& e) { return ErrorOf(e.SearchServices({}, false)); },
           "GET /api/v1/?catalog=true&include=true&descending=false&global=false", 200, "error"},
          {[](auto& e) { return ErrorOf(e.GetGCObject("svc-1")); }, "GET /api/v1/svc-1", 200,
           "Error"},
          {[](auto& e) { return ErrorOf(e.GetCategories()); }, "GET " + categories, 200, "Error"},
      });
}

// Four searches are sent and their targets compared in order. A default option adds no q
// parameter, while an option with an empty Query adds "&q=" with nothing after it. An empty sort
// name leaves sort-by out.
TEST_F(ResourcesGlobalCatalogTest, SearchTextIsOneEncodedSegment) {
  KintraEndpoint e = MakeEndpoint();
  const std::string base = "/api/v1/?catalog=true&include=true&descending=false&global=false";
  SearchOption plain;
  // Keywords and filters share one q value: "db", "sql" and kind "service" become
  // db%20sql%20kind:service, with encoded spaces between the terms and the filter's colon left as
  // it is.
  SearchOption full{Query().Keyword("db").Keyword("sql").Filter("kind", "service"), "name", false};
  // Slash, question mark and comma have to be escaped, giving a%2Fb%3Fc%2Cd; a bare one could be
  // read as part of the address and not of the search text.
  SearchOption odd{Query().Keyword("a/b?c,d"), "", true};
  SearchOption empty{Query(), "", false};
  for (const SearchOption* o : {&plain, &full, &odd, &empty}) {
    // No reply is registered, so each search fails with a 404, but the server has recorded its
    // target by then. The second argument is true just for odd, the search expected to carry
    // global=true.
    EXPECT_FALSE(e.SearchServices(*o, o == &odd).has_value());  // the stand-in has no results
  }
  EXPECT_EQ(Targets(),
            (std::vector<std::string>{
                base, base + "&q=db%20sql%20kind:service&sort-by=name",
                "/api/v1/?catalog=true&include=true&descending=true&global=true&q=a%2Fb%3Fc%2Cd",
                base + "&q="}));
}

// SearchForGCObject first asks for the object by id. "svc-1" is found that way; "my-service" gets
// a 404 there and is then searched for by name.
TEST_F(ResourcesGlobalCatalogTest, ObjectByIdThenByExactProgrammaticName) {
  KintraEndpoint e = MakeEndpoint();
  Reply("/api/v1/svc-1", {200, R"({"id":"svc-1","name":"my-service"})"});
  // The near match "my-service-2" stands first, so taking the first result without comparing names
  // would return "other".
  Reply(
      "/api/v1/?q=name:my-service",
      {200,
       R"({"resources":[{"id":"other","name":"my-service-2"},{"id":"svc-1","name":"my-service"}]})"});
  // The search reply does hold an object, but its name differs in letter case, so the lookup must
  // reject it and report that nothing was found.
  Reply("/api/v1/?q=name:My-Service",
        {200, R"({"resources":[{"id":"svc-1","name":"my-service"}]})"});
  // The two replies fail differently: 418 is an error status and its message is wrapped, whereas
  // 202 is a success status other than the expected one and is reported without the wrapping.
  Reply("/api/v1/?q=name:teapot", {418, "short and stout"});
  Reply("/api/v1/?q=name:busy", {202, "{}"});

  EXPECT_EQ(e.SearchForGCObject("svc-1").value_or("?"), "svc-1");
  EXPECT_EQ(e.SearchForGCObject("my-service").value_or("?"), "svc-1");
  // Letter case counts in names.
  EXPECT_EQ(e.SearchForGCObject("My-Service").error().message(),
            "Could not find offering My-Service. There is only support at the moment for ID's "
            "and programmatic name");
  EXPECT_EQ(e.SearchForGCObject("teapot").error().message(),
            "Error response from server: Error response from server. Status code: 418; message: "
            "short and stout");
  EXPECT_EQ(e.SearchForGCObject("busy").error().message(),
            "Error response from server. Status code: 202");
}

TEST_F(ResourcesGlobalCatalogTest, CategoriesAndAllowList) {
  KintraEndpoint e = MakeEndpoint();
  const std::string categories = "/api/v1/catalog_features_categories?complete=true&depth=" +
                                 std::string(settings::kCategoryTreeDepth);
  Reply(categories, {200, R"({"id":"cats","metadata":{"other":{"categories":[
                           {"tags":["a"],"display_name":{"en":"A"}}]}}})"});
  auto tree = e.GetCategories();
  ASSERT_TRUE(tree.has_value()) << tree.error().message();
  // GetCategories has two layers: the outer result tells whether the request worked, the inner
  // optional whether the object has categories. Hence the double dereference below.
  ASSERT_TRUE(tree->has_value());
  EXPECT_EQ((**tree)[0]["display_name"]["en"], "A");

  // Same target, so this replaces the earlier reply. A missing categories member is a success with
  // an empty inner value, not an error.
  Reply(categories, {200, R"({"id":"cats","metadata":{"other":{}}})"});
  tree = e.GetCategories();
  ASSERT_TRUE(tree.has_value());
  EXPECT_FALSE(tree->has_value());

  const std::string allow = "/api/v1/" + std::string(settings::kAllowlistObject);
  // IsWhitelisted returns a plain bool, so failures show up as false: first the 404 for an
  // unregistered target, and at the end a 200 whose body is not JSON. A readable object gives
  // true.
  EXPECT_FALSE(e.IsWhitelisted());
  Reply(allow, {200, R"({"id":"allow"})"});
  EXPECT_TRUE(e.IsWhitelisted());
  Reply(allow, {200, "not json"});
  EXPECT_FALSE(e.IsWhitelisted());
}

}  // namespace
}  // namespace plugin::resources
