#include "base/output_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <thread>

namespace base {
namespace {

// Everything written to the write end of a pipe, read on a thread so large writes never block.
std::string WrittenThroughPipe(const std::string& text, std::size_t capacity) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  });
  {
    OutputBuffer buffer(fds[1], capacity);
    std::ostream out(&buffer);
    // Pieces of every size: a large one with nothing pending, single characters, small
    // strings and one larger than the buffer.
    out.write(text.data(), 20000);
    out << text.substr(20000, 1) << text.substr(20001, 10);
    out.write(text.data() + 20011, static_cast<std::streamsize>(text.size() - 20011));
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(buffer.error(), 0);
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
  return got;
}

TEST(OutputBufferTest, WritesEverythingInOrder) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_EQ(WrittenThroughPipe(text, 16), text);
  EXPECT_EQ(WrittenThroughPipe(text, 64 * 1024), text);
}

TEST(OutputBufferTest, RemembersTheFirstFailedWrite) {
  struct Case {
    const char* path;
    int flags;
    int want;
  } cases[] = {
      {"/dev/full", O_WRONLY, ENOSPC},
      {"/dev/null", O_RDONLY, EBADF},  // a descriptor not open for writing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int fd = open(c.path, c.flags);
    ASSERT_GE(fd, 0);
    {
      OutputBuffer buffer(fd, 8);
      std::ostream out(&buffer);
      out << "a table that does not fit";
      EXPECT_EQ(buffer.error(), c.want);
      EXPECT_TRUE(out.bad());
      out.clear();
      out << "more" << std::flush;  // nothing more is accepted
      EXPECT_TRUE(out.bad());
      EXPECT_EQ(buffer.error(), c.want);
    }
    close(fd);
  }
}

}  // namespace
}  // namespace base
