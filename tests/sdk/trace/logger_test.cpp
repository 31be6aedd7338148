#include "sdk/trace/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <thread>
#include <vector>

#include "support/test_util.h"

namespace sdk::trace {
namespace {

TEST(NewLoggerTest, SettingChoosesNothingTheErrorStreamOrAFile) {
  for (const char* setting : {"", "false", "FALSE", "False"}) {
    std::ostringstream err;
    auto logger = NewLogger(setting, err);
    EXPECT_NE(dynamic_cast<NullLogger*>(logger.get()), nullptr) << setting;
    logger->Println("x");
    EXPECT_EQ(err.str(), "") << setting;
  }
  for (const char* setting : {"true", "TRUE", "True"}) {
    std::ostringstream err;
    NewLogger(setting, err)->Print("line");
    EXPECT_EQ(err.str(), "line\n") << setting;
  }

  testutil::TempDir dir;
  const std::string path = dir.Join("Trace.LOG");
  std::ostringstream err;
  auto logger = NewLogger(path, err);
  logger->Print("to file");
  ASSERT_TRUE(std::dynamic_pointer_cast<Closer>(logger)->Close().ok());
  EXPECT_EQ(testutil::ReadFile(path), "to file\n");
  EXPECT_EQ(err.str(), "");
}

TEST(LineLoggerTest, EveryCallIsOneLine) {
  std::ostringstream out;
  LineLogger logger(out);
  logger.Print("a");
  logger.Print("b\n");
  logger.Println("c");
  logger.Println("d\n");
  logger.Printf("%s=%d%%", "x", 1);
  logger.Print("");
  EXPECT_EQ(out.str(), "a\nb\nc\nd\n\nx=1%\n\n");
  EXPECT_TRUE(logger.Close().ok());
}

TEST(LineLoggerTest, AddressPasswordsNeverReachTheTrace) {
  std::ostringstream out;
  LineLogger stream(out);
  stream.Printf("Request URL %s %s%s", "GET", "https://apikey:s3cret@cm.example.test", "/api");
  stream.Println("calling http://u:s3cret@127.0.0.1:1/x");
  stream.Print("Get \"http://u:s3cret@h/\": refused");
  EXPECT_EQ(out.str(),
            "Request URL GET https://apikey:***@cm.example.test/api\n"
            "calling http://u:***@127.0.0.1:1/x\n"
            "Get \"http://u:***@h/\": refused\n");

  testutil::TempDir dir;
  auto file = NewFileLogger(dir.Join("trace.log"));
  file->Print("to https://u:s3cret@h/");
  ASSERT_TRUE(file->Close().ok());
  EXPECT_EQ(testutil::ReadFile(dir.Join("trace.log")), "to https://u:***@h/\n");
}

TEST(LineLoggerTest, ConcurrentLinesDoNotInterleave) {
  std::ostringstream out;
  LineLogger logger(out);
  const std::string line(200, 'z');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) logger.Print(line);
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string got; std::getline(lines, got); ++count) ASSERT_EQ(got, line);
  EXPECT_EQ(count, 800);
}

TEST(FileLoggerTest, AppendsToAnOwnerOnlyFileAndClosesOnce) {
  testutil::TempDir dir;
  const std::string fresh = dir.Join("fresh.log");
  auto logger = NewFileLogger(fresh);
  logger->Printf("n=%d", 1);
  ASSERT_TRUE(logger->Close().ok());
  struct stat info {};
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(logger->Close().ok());
  logger->Print("after close");  // ignored
  EXPECT_EQ(testutil::ReadFile(fresh), "n=1\n");

  const std::string existing = dir.Join("existing.log");
  testutil::WriteFile(existing, "old\n");
  auto again = NewFileLogger(existing);
  again->Print("new");
  ASSERT_TRUE(again->Close().ok());
  EXPECT_EQ(testutil::ReadFile(existing), "old\nnew\n");
}

TEST(FileLoggerTest, UnopenableFileFallsBackToTheErrorStreamWithAMessage) {
  testutil::TempDir dir;
  const std::string path = dir.Join("missing/dir/trace.log");
  std::ostringstream err;
  auto logger = NewFileLogger(path, err);
  logger->Print("traced");
  EXPECT_TRUE(logger->Close().ok());
  EXPECT_EQ(err.str(), "An error occurred when creating log file '" + path + "':\nopen " + path +
                           ": No such file or directory\n\ntraced\n");
}

TEST(PackageLoggerTest, StartsSilentAndCanBeReplaced) {
  EXPECT_NE(dynamic_cast<NullLogger*>(CurrentLogger().get()), nullptr);
  Logger().Printf("%s", "nothing happens");

  std::ostringstream out;
  SetLogger(std::make_shared<LineLogger>(out));
  Logger().Println("traced");
  EXPECT_EQ(out.str(), "traced\n");

  SetLogger(nullptr);
  EXPECT_NE(dynamic_cast<NullLogger*>(CurrentLogger().get()), nullptr);
}

}  // namespace
}  // namespace sdk::trace
