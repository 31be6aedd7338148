#pragma once
// The seed's public side: the global catalog's services, software and plans, the category
// document, and the public catalog's own offerings.

#include <cstdint>

#include "sandbox/data_set.h"

namespace sandbox {

/// Fills GlobalCatalog, Categories and PublicOfferings; times are around `t0` (Unix seconds).
/// Services carry the regions they run in as "geo_tags" of their metadata's "other" member.
void SeedPublicSide(DataSet& data, int64_t t0);

/// Appends `count` active services "bench-service-00000" ... for benchmarks.
void AddBenchServices(DataSet& data, int count, int64_t t0);

}  // namespace sandbox
