#include "base/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace base {
namespace {

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

// The address ranges of this process's mappings that carry the huge-page advice ("hg" among
// the VmFlags of /proc/self/smaps), neighbours joined; nullopt when the file shows no flags.
std::optional<std::vector<Range>> AdvisedRanges() {
  std::ifstream smaps("/proc/self/smaps");
  std::vector<Range> advised;
  Range current{};
  bool flags_seen = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream header(line);
    if (header >> std::hex >> begin >> dash >> end && dash == '-') {
      current = {begin, end};
      continue;
    }
    if (!line.starts_with("VmFlags:")) continue;
    flags_seen = true;
    std::istringstream flags(line.substr(8));
    for (std::string flag; flags >> flag;) {
      if (flag != "hg") continue;
      if (!advised.empty() && advised.back().second == current.first) {
        advised.back().second = current.second;
      } else {
        advised.push_back(current);
      }
    }
  }
  if (!flags_seen) return std::nullopt;
  return advised;
}

// A private anonymous mapping of `pages` huge pages that starts on a huge-page boundary.
class AlignedMapping {
 public:
  explicit AlignedMapping(std::size_t pages) : size_((pages + 1) * kHugePageSize) {
    void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    raw_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    const auto at = reinterpret_cast<std::uintptr_t>(raw_);
    start_ = raw_ + ((kHugePageSize - at % kHugePageSize) % kHugePageSize);
  }
  ~AlignedMapping() {
    if (raw_) munmap(raw_, size_);
  }
  AlignedMapping(const AlignedMapping&) = delete;
  AlignedMapping& operator=(const AlignedMapping&) = delete;

  char* start() const { return raw_ ? start_ : nullptr; }
  std::uintptr_t address(std::size_t offset) const {
    return reinterpret_cast<std::uintptr_t>(start_) + offset;
  }
  // The advised parts of `all` inside the whole mapping, as offsets from start().
  std::vector<std::pair<std::size_t, std::size_t>> Advised(const std::vector<Range>& all) const {
    const auto low = reinterpret_cast<std::uintptr_t>(raw_);
    const std::uintptr_t high = low + size_;
    std::vector<std::pair<std::size_t, std::size_t>> inside;
    for (auto [begin, end] : all) {
      begin = std::max(begin, low);
      end = std::min(end, high);
      if (begin < end) inside.emplace_back(begin - address(0), end - address(0));
    }
    return inside;
  }

 private:
  std::size_t size_;
  char* raw_;
  char* start_;
};

// Only the whole huge pages inside the given range are advised, wherever it starts and ends,
// and nothing written before the advice is lost.
TEST(HugePagesTest, AdvisesExactlyTheWholeHugePagesInsideTheRange) {
  constexpr std::size_t H = kHugePageSize;
  {
    // Whether this kernel records the advice at all.
    AlignedMapping probe(1);
    ASSERT_NE(probe.start(), nullptr);
#ifdef MADV_HUGEPAGE
    if (madvise(probe.start(), H, MADV_HUGEPAGE) != 0) GTEST_SKIP() << "no huge-page advice here";
#else
    GTEST_SKIP() << "no huge-page advice here";
#endif
    auto ranges = AdvisedRanges();
    if (!ranges || probe.Advised(*ranges).empty()) GTEST_SKIP() << "smaps shows no advice here";
  }
  using Offsets = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    std::size_t offset, size;
    Offsets advised;  // offsets from the aligned start
  } cases[] = {
      {0, 2 * H, {{0, 2 * H}}},      // aligned at both ends
      {1, 3 * H, {{H, 3 * H}}},      // the start rounds up, the end down
      {H - 1, H + 2, {{H, 2 * H}}},  // one whole page between two partial ones
      {1, 2 * H - 1, {{H, 2 * H}}},  // ends on a boundary
      {1, 2 * H - 2, {}},            // no whole page inside
      {0, H - 1, {}},
      {H / 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", size " << c.size);
    AlignedMapping mapping(4);
    ASSERT_NE(mapping.start(), nullptr);
    for (std::size_t i = 0; i < 4 * H; i += 4096) mapping.start()[i] = static_cast<char>(i / 4096);
    AdviseHugePages(mapping.start() + c.offset, c.size);
    auto ranges = AdvisedRanges();
    ASSERT_TRUE(ranges.has_value());
    EXPECT_EQ(mapping.Advised(*ranges), c.advised);
    for (std::size_t i = 0; i < 4 * H; i += 4096) {
      ASSERT_EQ(mapping.start()[i], static_cast<char>(i / 4096)) << i;
    }
  }
}

}  // namespace
}  // namespace base
