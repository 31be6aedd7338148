#pragma once
// The fuzz targets: each takes any bytes, drives one module with them and checks what it can
// (an oracle, a round trip, a property) through fuzz/check.h. A target returns 0; it stops the
// process only on a real fault (a sanitizer report, or a failed check under the default handler).

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// A fuzz target.
using TargetFunction = int (*)(const uint8_t* data, std::size_t size);

int FuzzJsonReader(const uint8_t* data, std::size_t size);
int FuzzCodecRoundTrip(const uint8_t* data, std::size_t size);
int FuzzConfigLoaders(const uint8_t* data, std::size_t size);
int FuzzJwtClaims(const uint8_t* data, std::size_t size);
int FuzzSanitize(const uint8_t* data, std::size_t size);
int FuzzCliParse(const uint8_t* data, std::size_t size);
int FuzzCsvField(const uint8_t* data, std::size_t size);
int FuzzSearchQuery(const uint8_t* data, std::size_t size);
int FuzzSandboxRoutes(const uint8_t* data, std::size_t size);
int FuzzListReading(const uint8_t* data, std::size_t size);

/// A target and the name of its corpus folders (fuzz/corpus/<name>, fuzz/crashes/<name>) and
/// of its executable (fuzz_<name>).
struct Target {
  const char* name;
  TargetFunction function;
};

/// Every target.
inline constexpr Target kTargets[] = {
    {"json_reader", &FuzzJsonReader},   {"codec_round_trip", &FuzzCodecRoundTrip},
    {"config_loaders", &FuzzConfigLoaders}, {"jwt_claims", &FuzzJwtClaims},
    {"sanitize", &FuzzSanitize},        {"cli_parse", &FuzzCliParse},
    {"csv_field", &FuzzCsvField},       {"search_query", &FuzzSearchQuery},
    {"sandbox_routes", &FuzzSandboxRoutes}, {"list_reading", &FuzzListReading},
};

}  // namespace fuzz
