/*
 * Derives an offering's name and version from the address of its package.
 */
#include "sandbox/offerings.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

TEST(SandboxPackageAddressTest, DerivesNameAndVersion) {
  struct Case {
    const char* address;
    const char* name;
    const char* version;
  };
  // A number inside the name, as in "k8s-2-tool", does not start the version, while a suffix such
  // as "-rc.1" belongs to it. A leading "v" and the query are dropped. Missing parts become
  // "offering" and "1.0.0".
  for (const Case& c : {
           Case{"https://repo.example/charts/my-chart-1.2.3.tgz", "my-chart", "1.2.3"},
           Case{"https://repo.example/k8s-2-tool-1.0.0.tgz", "k8s-2-tool", "1.0.0"},
           Case{"https://repo.example/app-v2.1.tar.gz?token=abc", "app", "2.1"},
           Case{"https://repo.example/redis-7.0.5-rc.1.tgz", "redis", "7.0.5-rc.1"},
           Case{"https://repo.example/plain.tgz", "plain", "1.0.0"},
           Case{"https://repo.example/download/", "offering", "1.0.0"},
       }) {
    PackageName package = ParsePackageAddress(c.address);
    EXPECT_EQ(package.name, c.name) << c.address;
    EXPECT_EQ(package.version, c.version) << c.address;
  }
}

}  // namespace
}  // namespace sandbox
