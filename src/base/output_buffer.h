#pragma once
// The process's standard output as a stream buffer that remembers the first write that failed
// (a full device, a descriptor not open for writing, a reader gone), so that a command whose
// output was lost ends as a failure instead of a success.

#include <cstddef>
#include <memory>
#include <streambuf>

namespace base {

/// A buffered writer on a file descriptor it does not own. After the first failed write it
/// keeps the error and accepts nothing more.
class OutputBuffer : public std::streambuf {
 public:
  explicit OutputBuffer(int fd, std::size_t capacity = 64 * 1024);
  ~OutputBuffer() override;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  /// The errno of the first write that failed; 0 while every write has succeeded.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // Writes what is buffered; false once a write has failed.
  bool Drain();
  bool WriteAll(const char* text, std::size_t count);

  int fd_;
  // Left uninitialised: only the part written to is ever touched.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  int error_ = 0;
};

}  // namespace base
