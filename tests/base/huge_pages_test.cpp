#include "base/huge_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(HugePagesTest, AdvisedMemoryKeepsWhatIsWrittenWhateverItsBoundaries) {
  // Ranges with and without a whole huge page inside, starting anywhere.
  std::string buffer(3 * kHugePageSize, 'x');
  for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4095}}) {
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, 2 * kHugePageSize}) {
      AdviseHugePages(buffer.data() + offset, size);
    }
  }
  for (std::size_t i = 0; i < buffer.size(); i += 4096) buffer[i] = static_cast<char>(i / 4096);
  for (std::size_t i = 0; i < buffer.size(); i += 4096) {
    ASSERT_EQ(buffer[i], static_cast<char>(i / 4096));
    ASSERT_EQ(buffer[i + 1], 'x');
  }
}

}  // namespace
}  // namespace base
