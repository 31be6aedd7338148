#pragma once
// Data sets to start the sandbox with: a small realistic account, and a large generated one for
// benchmarks. Both are deterministic: the same call gives the same ids and times.

#include "sandbox/data_set.h"

namespace sandbox {

/// A small realistic account: four private catalogs (one labelled with blanks and non-ASCII
/// letters, one empty), offerings with Helm and Terraform kinds, versions in every state
/// (account-, orvane- and public-published, deprecated, draft, a "-draft" copy), plans with
/// deployments, filters, account and enterprise settings, a global catalog of services and
/// software with plans, and a category document.
DataSet Seed();

/// The seed's account and global catalog with one private catalog ("Benchmark Catalog") of
/// `offerings` offerings, each with one Helm kind and three versions, and `services` extra
/// active services in the global catalog ("bench-service-00000" ..., tags "benchmark" and
/// "storage", regions us-south and eu-de), and `catalogs` more empty private catalogs
/// ("Bench Catalog 00000" ...).
DataSet BenchDataSet(int offerings, int services = 0, int catalogs = 0);

}  // namespace sandbox
