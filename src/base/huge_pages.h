#pragma once
// Large buffers that fill at once (a long output held until a reply is whole, a long table)
// touch thousands of fresh pages, and on a virtual machine the first touch of a page can cost
// more than filling it. Huge pages cut those touches 512-fold where the kernel offers them.

#include <cstddef>

namespace base {

/// Asks the kernel to back the whole 2 MiB pages inside [data, data + size) with huge pages
/// when they are first touched. Only a hint: without transparent huge pages nothing changes.
/// Worth it only for memory that will be filled: a huge page is zeroed whole on first touch.
void AdviseHugePages(void* data, std::size_t size);

/// The size of a huge page the hint above works with (2 MiB).
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

}  // namespace base
