#pragma once
// Bytes held in large blocks that never move: a long table or a long output collected before it
// is printed costs little more than its bytes, nothing is copied as it grows, and the blocks of
// a long one are taken whole huge pages at a time (see huge_pages.h).

#include <cstddef>
#include <string_view>
#include <vector>

namespace base {

class ByteBlocks {
 public:
  ByteBlocks() = default;
  ByteBlocks(const ByteBlocks&) = delete;
  ByteBlocks& operator=(const ByteBlocks&) = delete;
  ~ByteBlocks();

  /// Room for `n` bytes that stay together, at the end of the last block or at the start of a
  /// new one; it stays valid until Clear.
  char* Room(std::size_t n);
  /// Appends `text`, split over blocks where one fills up.
  void Append(std::string_view text);
  /// The blocks in order, each the part of it written so far.
  std::size_t size() const { return blocks_.size(); }
  std::string_view Block(std::size_t i) const { return {blocks_[i].bytes, blocks_[i].used}; }
  /// Lets every block go.
  void Clear();

 private:
  struct Entry {
    char* bytes;
    std::size_t capacity;
    std::size_t used;
  };
  void Grow(std::size_t at_least);

  std::vector<Entry> blocks_;
};

}  // namespace base
