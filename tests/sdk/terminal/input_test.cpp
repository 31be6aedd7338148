/*
 * Exercises line and password input, the latter against a real pseudo-terminal because echo is a
 * property of the terminal and not of a stream. The test plays the typist on the master side while
 * ReadPassword runs on the slave side, in a thread or a child process. Both ways out, a finished
 * line and an interrupt, must leave the echo switched on again.
 */
#include "sdk/terminal/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <sstream>
#include <thread>

namespace sdk::terminal {
namespace {

TEST(ReadLineTest, ReadsOneTrimmedLineAndLeavesTheRest) {
  std::istringstream in("  hello world \r\nnext\n");
  auto first = ReadLine(in);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, "hello world");
  auto second = ReadLine(in);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, "next");
}

TEST(ReadLineTest, EndOfInputIsAnErrorEvenAfterSomeBytes) {
  // Input that ends without a newline counts as no line at all, so "partial" is reported as EOF.
  for (const char* text : {"", "partial"}) {
    std::istringstream in(text);
    auto line = ReadLine(in);
    ASSERT_FALSE(line.has_value()) << text;
    EXPECT_EQ(line.error().message(), "EOF");
  }
}

// A pseudo-terminal: the test types on `master`, the code under test reads `slave`.
class PasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, so descriptors still at -1 are skipped.
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  bool Echoing() const {
    struct termios state {};
    tcgetattr(slave_, &state);
    return (state.c_lflag & ECHO) != 0;
  }
  // Waits until the reader has turned the echo off.
  bool WaitForSilence() const {
    // Gives up after about 5 seconds, 500 tries of 10 ms each.
    for (int i = 0; i < 500; ++i) {
      if (!Echoing()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Whatever the terminal wrote back to the typist so far.
  std::string Echoed() const {
    std::string echoed;
    struct pollfd p {
      master_, POLLIN, 0
    };
    char buffer[256];
    // Stops once nothing has arrived for 100 ms, since a terminal gives no end mark while the
    // slave is open.
    while (poll(&p, 1, 100) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      echoed.append(buffer, static_cast<std::size_t>(n));
    }
    return echoed;
  }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(PasswordTest, ReadsWithoutEchoAndRestoresTheTerminal) {
  ASSERT_TRUE(Echoing());
  // The buffer closes its descriptor when destroyed, so it gets a duplicate and slave_ stays
  // usable for the checks and TearDown.
  __gnu_cxx::stdio_filebuf<char> buffer(dup(slave_), std::ios::in);
  std::istream in(&buffer);
  base::Result<std::string> password;
  std::thread reader([&] { password = ReadPassword(in, slave_); });
  // Typing has to wait for this: characters that arrive while echo is still on would be sent back
  // and fail the last check.
  ASSERT_TRUE(WaitForSilence());
  ASSERT_EQ(write(master_, " s3cret \n", 9), 9);
  reader.join();

  ASSERT_TRUE(password.has_value()) << password.error().message();
  // Unlike ReadLine, the password keeps its surrounding spaces and loses only the newline.
  EXPECT_EQ(*password, " s3cret ");
  EXPECT_TRUE(Echoing());
  EXPECT_EQ(Echoed().find("s3cret"), std::string::npos);
}

TEST_F(PasswordTest, InterruptRestoresTheTerminalAndExitsWithTwo) {
  // The interrupt ends the whole process, so the reader runs in a child and the parent examines
  // its exit status and the shared terminal.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    __gnu_cxx::stdio_filebuf<char> buffer(dup(slave_), std::ios::in);
    std::istream in(&buffer);
    (void)ReadPassword(in, slave_);
    // Reached only if ReadPassword returns; the status 0 then differs from the expected 2, and
    // _exit keeps the child from running on into the test framework.
    _exit(0);
  }
  ASSERT_TRUE(WaitForSilence());
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_TRUE(Echoing());
}

}  // namespace
}  // namespace sdk::terminal
