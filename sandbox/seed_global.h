#pragma once
// The seed's public side: the global catalog's services, software and plans, the category
// document, and the public catalog's own offerings.

#include <cstdint>

#include "sandbox/data_set.h"

namespace sandbox {

/// Fills GlobalCatalog, Categories and PublicOfferings; times are around `t0` (Unix seconds).
void SeedPublicSide(DataSet& data, int64_t t0);

}  // namespace sandbox
