#include "base/byte_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/huge_pages.h"

namespace base {
namespace {

// One small block first, so that a short table or output touches little memory; after it,
// large blocks aligned to huge pages and advised for them: where each small page costs a fault
// of its own, a long output filled the first megabytes page by page in more time than it took
// to fill all the rest.
constexpr std::size_t kSmallBlock = 256 * 1024;
constexpr std::size_t kLargeBlock = 4 * kHugePageSize;

// The alignment block `index` was taken with: the first is small, the others are large.
std::align_val_t AlignmentOf(std::size_t index) {
  return std::align_val_t{index == 0 ? __STDCPP_DEFAULT_NEW_ALIGNMENT__ : kHugePageSize};
}

}  // namespace

ByteBlocks::~ByteBlocks() { Clear(); }

void ByteBlocks::Grow(std::size_t at_least) {
  const bool large = !blocks_.empty();
  const std::size_t capacity = std::max(at_least, large ? kLargeBlock : kSmallBlock);
  auto* bytes = static_cast<char*>(::operator new(capacity, AlignmentOf(blocks_.size())));
  if (large) AdviseHugePages(bytes, capacity);
  blocks_.push_back({bytes, capacity, 0});
}

char* ByteBlocks::Room(std::size_t n) {
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < n) Grow(n);
  Entry& block = blocks_.back();
  char* room = block.bytes + block.used;
  block.used += n;
  return room;
}

void ByteBlocks::Append(std::string_view text) {
  while (!text.empty()) {
    if (blocks_.empty() || blocks_.back().capacity == blocks_.back().used) Grow(0);
    Entry& block = blocks_.back();
    const std::size_t n = std::min(text.size(), block.capacity - block.used);
    std::memcpy(block.bytes + block.used, text.data(), n);
    block.used += n;
    text.remove_prefix(n);
  }
}

void ByteBlocks::Clear() {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    ::operator delete(blocks_[i].bytes, AlignmentOf(i));
  }
  blocks_.clear();
}

}  // namespace base
