/*
 * Checks the lock file that keeps two writers of one configuration file apart. Acquire has three
 * outcomes here: a held lock, an error once the wait has run out, and a value that holds nothing
 * because no lock file could be had at that path.
 */
#include "sdk/configuration/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "support/test_util.h"

namespace sdk::configuration {
namespace {

namespace fs = std::filesystem;

TEST(FileLockTest, ASecondLockerWaitsForTheFirstAndGivesUpAfterItsWait) {
  testutil::TempDir dir;
  const std::string lock_path = LockPathFor(dir.Join("config.json"));
  EXPECT_EQ(lock_path, dir.Join("config.json.lock"));
  {
    // The lock lasts as long as this object, so the end of the block releases it for the last
    // Acquire below.
    auto first = FileLock::Acquire(lock_path);
    ASSERT_TRUE(first.has_value()) << first.error().message();
    EXPECT_TRUE(first->held());
    struct stat st;
    ASSERT_EQ(stat(lock_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const auto start = std::chrono::steady_clock::now();
    // Both lockers run in this process, so the lock must also shut out a second one within the
    // same process.
    auto second = FileLock::Acquire(lock_path, std::chrono::milliseconds(200));
    // Only a lower bound is checked, since a busy machine may take longer than 200 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().message(),
              "lock " + lock_path + ": still held by another process after 200 ms");
  }
  // With a wait of zero this succeeds only if the lock is already free.
  auto after_release = FileLock::Acquire(lock_path, std::chrono::milliseconds(0));
  ASSERT_TRUE(after_release.has_value());
  EXPECT_TRUE(after_release->held());
}

TEST(FileLockTest, WhereNoLockFileCanBeHadNothingIsHeldAndNothingWaits) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("elsewhere/target"), "kept");
  struct Case {
    const char* label;
    std::string lock_path;
    // Puts the obstacle at the lock path before Acquire runs.
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a directory", dir.Join("a.lock"),
       [](const std::string& p) { fs::create_directories(p + "/x"); }},
      {"a link", dir.Join("b.lock"),
       [&](const std::string& p) { fs::create_symlink(dir.Join("elsewhere/target"), p); }},
      {"a FIFO", dir.Join("c.lock"), [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
      {"in a missing directory", dir.Join("gone/d.lock"), [](const std::string&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.make(c.lock_path);
    auto lock = FileLock::Acquire(c.lock_path, std::chrono::seconds(5));
    ASSERT_TRUE(lock.has_value()) << lock.error().message();
    EXPECT_FALSE(lock->held());
  }
  // The link must not be followed for writing, and the missing parent directory must not be
  // created on the way.
  EXPECT_EQ(testutil::ReadFile(dir.Join("elsewhere/target")), "kept");
  EXPECT_FALSE(fs::exists(dir.Join("gone")));
}

}  // namespace
}  // namespace sdk::configuration
