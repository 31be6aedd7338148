#include "base/function_ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace base {
namespace {

int Apply(FunctionRef<int(int)> f, int value) { return f(value); }

TEST(FunctionRefTest, CallsTheCallableItRefersToWithoutCopyingIt) {
  int calls = 0;
  std::string seen;
  auto count = [&](int v) {
    ++calls;
    seen += std::to_string(v);
    return v * 2;
  };
  EXPECT_EQ(Apply(count, 3), 6);
  EXPECT_EQ(Apply(count, 4), 8);
  EXPECT_EQ(calls, 2);  // the lambda's own state, not a copy's
  EXPECT_EQ(seen, "34");

  std::function<int(int)> stored = [](int v) { return v + 1; };
  EXPECT_EQ(Apply(stored, 1), 2);
  EXPECT_EQ(Apply([](int v) { return -v; }, 5), -5);  // a temporary lives through the call
}

}  // namespace
}  // namespace base
