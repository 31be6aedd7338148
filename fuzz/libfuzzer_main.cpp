// The libFuzzer entry point of one fuzz executable: ZENDEL_FUZZ_TARGET names the target function
// (fuzz/targets.h) this executable runs.

#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

#ifndef ZENDEL_FUZZ_TARGET
#error "ZENDEL_FUZZ_TARGET must name a target function"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return fuzz::ZENDEL_FUZZ_TARGET(data, size);
}
