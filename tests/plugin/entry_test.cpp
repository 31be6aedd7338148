/*
 * Raises exceptions that no catch block can take, from a noexcept function, from a thread and from
 * a destructor during unwinding, after installing the last-resort handler. EXPECT_EXIT runs each
 * block in a child process, so the handler and the exit leave the test process untouched.
 */
#include "plugin/entry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace plugin {
namespace {

void ThrowsWhereNothingCatches() noexcept { throw std::runtime_error("boom in noexcept"); }

struct ThrowingDestructor {
  ~ThrowingDestructor() noexcept(false) { throw std::runtime_error("boom in destructor"); }
};

TEST(LastResortHandlerDeathTest, UncatchableExceptionsEndWithAMessageAndStatusTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallLastResortHandler();
        ThrowsWhereNothingCatches();
      },
      ::testing::ExitedWithCode(2), "fatal: boom in noexcept\n");
  EXPECT_EXIT(
      {
        InstallLastResortHandler();
        std::thread([] { throw std::logic_error("boom in a thread"); }).join();
      },
      ::testing::ExitedWithCode(2), "fatal: boom in a thread\n");
  EXPECT_EXIT(
      {
        InstallLastResortHandler();
        try {
          // d is destroyed while "first" is unwinding, so its own throw ends the process before
          // the catch block is reached, and the message reported is the destructor's.
          ThrowingDestructor d;
          throw std::runtime_error("first");
        } catch (...) {
        }
      },
      ::testing::ExitedWithCode(2), "fatal: boom in destructor\n");
}

}  // namespace
}  // namespace plugin
