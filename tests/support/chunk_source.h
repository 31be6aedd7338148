#pragma once
// A JSON reader source that hands out a text in chunks of given sizes, for tests of reading
// across chunk boundaries (the unit tests and the reader's fuzz target).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "json/reader.h"

namespace testutil {

/// Hands out `text` in chunks of the given sizes (the last size repeats; none: one chunk). Every
/// chunk lives in a fresh allocation freed on the next call, so a reader keeping a stale view
/// fails under the address sanitizer.
class ChunkSource : public json::Source {
 public:
  ChunkSource(std::string_view text, std::vector<std::size_t> sizes)
      : text_(text), sizes_(std::move(sizes)) {}
  std::string_view Next() override {
    chunk_.reset();
    if (pos_ >= text_.size()) return {};
    std::size_t n = sizes_.empty() ? text_.size() : sizes_[std::min(calls_, sizes_.size() - 1)];
    ++calls_;
    n = std::min(n, text_.size() - pos_);
    chunk_ = std::make_unique<char[]>(n);
    std::copy_n(text_.data() + pos_, n, chunk_.get());
    pos_ += n;
    return {chunk_.get(), n};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> sizes_;
  std::size_t pos_ = 0;
  std::size_t calls_ = 0;
  std::unique_ptr<char[]> chunk_;
};

}  // namespace testutil
