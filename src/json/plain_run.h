#pragma once
// The scan both the JSON reader and writer run over texts: how far a run of plain ASCII goes,
// sixteen or eight bytes at a time, since most texts of a reply or an output are such runs.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

/// The end of the run of plain bytes of `text` from `from` on, in whole eight-byte steps: plain
/// is ASCII from 0x20 except '"' and '\\' (and '<', '>', '&' when `html` is set). At most seven
/// bytes before the true end of the run are left for the caller to look at one by one.
[[gnu::always_inline]] inline std::size_t PlainAsciiEnd(std::string_view text, std::size_t from,
                                                        bool html) {
  std::size_t i = from;
#if defined(__SSE2__)
  {
    // A signed compare with 0x20 flags control bytes and every byte from 0x80 on at once.
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i amp = _mm_set1_epi8('&');
    while (i + 16 <= text.size()) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      __m128i special =
          _mm_or_si128(_mm_cmplt_epi8(v, space),
                       _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)));
      if (html) {
        special = _mm_or_si128(
            special, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, gt)),
                                  _mm_cmpeq_epi8(v, amp)));
      }
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
      if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
      i += 16;
    }
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  if constexpr (std::endian::native != std::endian::little) return i;  // the byte loop reads on
  // A byte equal to c becomes zero after the XOR; (x - 1) & ~x has the high bit of each zero
  // byte set. Borrows only flag bytes above a true hit, so the lowest flag is exact.
  auto equal = [](uint64_t w, unsigned char c) {
    const uint64_t x = w ^ (kOnes * c);
    return (x - kOnes) & ~x;
  };
  while (i + 8 <= text.size()) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    uint64_t special = equal(w, '"') | equal(w, '\\') | ((w - kOnes * 0x20) & ~w) | w;
    if (html) special |= equal(w, '<') | equal(w, '>') | equal(w, '&');
    special &= kHigh;
    if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special) / 8);
    i += 8;
  }
  return i;
}

}  // namespace json
