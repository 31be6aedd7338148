/*
 * Checks that a Once goes on trying until one run ends without an exception, and that threads
 * racing on it share one run.
 */
#include "base/once.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace base {
namespace {

TEST(OnceTest, RunsOnceAndAThrowingRunCountsAsNotRun) {
  Once once;
  int runs = 0;
  EXPECT_THROW(once.Run([&] {
    ++runs;
    throw std::runtime_error("load failed");
  }),
               std::runtime_error);
  once.Run([&] { ++runs; });
  once.Run([&] { ++runs; });
  // The throwing run and the first clean one add 1 each; the third call is skipped.
  EXPECT_EQ(runs, 2);
}

TEST(OnceTest, ConcurrentCallersSeeOneRun) {
  Once once;
  std::atomic<int> runs{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once.Run([&] { ++runs; }); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace base
