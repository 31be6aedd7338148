#include "sandbox/skyctl/route.h"

#include <gtest/gtest.h>

namespace sandbox::skyctl {
namespace {

using Words = std::vector<std::string>;

TEST(SandboxSkyctlRouteTest, NamespacesComeFromTheMetadataPlusCatalog) {
  auto names = PluginNamespaces(
      R"({"Name":"zendel","Namespaces":[{"Name":"catalog filter"},{"Name":"catalog offering"}]})");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (Words{"catalog", "catalog filter", "catalog offering"}));
  EXPECT_EQ(*PluginNamespaces(R"({"Namespaces":null})"), (Words{"catalog"}));
  EXPECT_FALSE(PluginNamespaces("not json").has_value());
}

TEST(SandboxSkyctlRouteTest, TheLongestMatchingNamespaceWins) {
  const Words namespaces = {"catalog", "catalog filter", "catalog offering"};
  struct Case {
    Words words;
    std::string ns;
    Words args;
  };
  for (const Case& c : {
           Case{{"catalog", "offering", "list", "--catalog", "x"},
                "catalog offering",
                {"list", "--catalog", "x"}},
           Case{{"catalog", "help"}, "catalog", {"help"}},
           Case{{"catalog", "filter"}, "catalog filter", {}},
           Case{{"catalog", "offerings"}, "catalog", {"offerings"}},
       }) {
    auto route = MatchNamespace(namespaces, c.words);
    ASSERT_TRUE(route.has_value()) << c.words[1];
    EXPECT_EQ(route->namespace_name, c.ns);
    EXPECT_EQ(route->args, c.args);
  }
  EXPECT_FALSE(MatchNamespace(namespaces, {"plugin", "list"}).has_value());
  EXPECT_FALSE(MatchNamespace(namespaces, {}).has_value());
}

}  // namespace
}  // namespace sandbox::skyctl
