#include "base/byte_blocks.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

std::string Joined(const ByteBlocks& blocks) {
  std::string all;
  for (std::size_t i = 0; i < blocks.size(); ++i) all += blocks.Block(i);
  return all;
}

TEST(ByteBlocksTest, AppendedBytesComeBackInOrderAcrossSmallAndLargeBlocks) {
  // Past the small block into two large ones, with pieces that straddle block ends.
  ByteBlocks blocks;
  std::string expected;
  for (int i = 0; expected.size() < (12u << 20); ++i) {
    const std::string piece(1000 + i % 7000, static_cast<char>('a' + i % 26));
    blocks.Append(piece);
    expected += piece;
  }
  EXPECT_EQ(blocks.size(), std::size_t{3});
  EXPECT_TRUE(Joined(blocks) == expected);
  blocks.Clear();
  EXPECT_EQ(blocks.size(), std::size_t{0});
  blocks.Append("again");
  EXPECT_EQ(Joined(blocks), "again");
}

TEST(ByteBlocksTest, RoomStaysTogetherAndInPlace) {
  ByteBlocks blocks;
  char* first = blocks.Room(100);
  std::string(100, 'x').copy(first, 100);
  // Larger than any block: a block of its own; then the rest goes on after it.
  const std::size_t big = 9u << 20;
  char* large = blocks.Room(big);
  std::string(big, 'y').copy(large, big);
  char* last = blocks.Room(3);
  std::string("end").copy(last, 3);
  EXPECT_EQ(std::string(first, 100), std::string(100, 'x'));
  const std::string all = Joined(blocks);
  EXPECT_EQ(all.size(), 100 + big + 3);
  EXPECT_TRUE(all == std::string(100, 'x') + std::string(big, 'y') + "end");
}

}  // namespace
}  // namespace base
