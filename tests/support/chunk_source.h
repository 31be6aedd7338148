#pragma once
// JSON reader sources that hand out a text in chunks, for tests of reading across chunk
// boundaries and of reading ahead (the unit tests and the fuzz targets).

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

/// Hands out `text` in chunks of `size` bytes and, once watched, shows its watcher the chunks up
/// to `ahead` beyond the one handed out, as a source receiving ahead of its reader does.
class AheadSource : public json::Source {
 public:
  AheadSource(std::string_view text, std::size_t size, std::size_t ahead)
      : text_(text), size_(size), ahead_(ahead) {}
  std::string_view Next() override {
    if (pos_ >= text_.size()) return {};
    const std::string_view chunk = text_.substr(pos_, size_);
    pos_ += chunk.size();
    Show();
    return chunk;
  }
  bool Watch(json::SourceWatcher* watcher) override {
    watcher_ = watcher;
    shown_ = std::max(shown_, pos_);
    Show();
    return true;
  }

 private:
  void Show() {
    while (watcher_ != nullptr && shown_ < text_.size() && shown_ < pos_ + ahead_ * size_) {
      const std::string_view chunk = text_.substr(shown_, size_);
      watcher_->Made(shown_, chunk);
      shown_ += chunk.size();
    }
  }
  std::string_view text_;
  std::size_t size_;
  std::size_t ahead_;
  std::size_t pos_ = 0;
  std::size_t shown_ = 0;
  json::SourceWatcher* watcher_ = nullptr;
};

}  // namespace testutil
