/*
 * Collects output in a fixed buffer and writes it out when it fills, is flushed or is destroyed.
 * These paths meet in Drain, which passes the pending bytes to WriteAll, where write is called and
 * error_ is set. Once error_ is set, nothing more is written.
 */
#include "base/output_buffer.h"

#include <unistd.h>

#include <cerrno>

namespace base {

// A capacity of 0 becomes 1, because overflow stores its character right after draining and needs
// a slot.
OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity ? capacity : 1)),
      capacity_(capacity ? capacity : 1) {
  setp(buffer_.get(), buffer_.get() + capacity_);
}

OutputBuffer::~OutputBuffer() { Drain(); }

bool OutputBuffer::WriteAll(const char* text, std::size_t count) {
  while (count > 0 && error_ == 0) {
    ssize_t n = write(fd_, text, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
    } else if (n == 0) {
      error_ = EIO;
    } else {
      text += n;
      count -= static_cast<std::size_t>(n);
    }
  }
  return error_ == 0;
}

bool OutputBuffer::Drain() {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  // Reset before writing, so bytes pending at a failed write are dropped, not sent again.
  setp(buffer_.get(), buffer_.get() + capacity_);
  return WriteAll(buffer_.get(), pending);
}

OutputBuffer::int_type OutputBuffer::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

std::streamsize OutputBuffer::xsputn(const char* text, std::streamsize count) {
  if (error_ != 0) return 0;
  const auto n = static_cast<std::size_t>(count);
  // With a capacity of 65536, a text of 16384 bytes skips an empty buffer.
  const bool large_alone = pptr() == pbase() && n >= capacity_ / 4;
  if (!large_alone && n <= static_cast<std::size_t>(epptr() - pptr())) {
    traits_type::copy(pptr(), text, n);
    pbump(static_cast<int>(n));
    return count;
  }
  // Larger than the room left: send the buffer and the text straight through. A large text
  // with nothing pending goes through as well, without being copied first.
  if (!Drain() || !WriteAll(text, n)) return 0;
  return count;
}

int OutputBuffer::sync() { return Drain() ? 0 : -1; }

}  // namespace base
