/*
 * Loads and saves the sandbox's state as one JSON file and provides the lookups and small updates
 * made on it in memory. Ids come from a counter stored in the data set, so the same starting state
 * yields the same ids. The Find functions return pointers into the data set itself: callers edit
 * through them, and must not keep them across changes to the lists they point into.
 */
#include "sandbox/data_set.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sandbox {
namespace {

// A well-mixed 64-bit value from a counter, so that consecutive ids look unrelated.
uint64_t SplitMix64(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

base::Result<DataSet> LoadDataSet(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return base::Fail("cannot read data set " + path);
  std::ostringstream text;
  text << in.rdbuf();
  DataSet data;
  if (auto e = json::Unmarshal(text.str(), data); !e.ok()) {
    return base::Fail("data set " + path + ": " + e.message());
  }
  return data;
}

base::Error SaveDataSet(const DataSet& data, const std::string& path) {
  namespace fs = std::filesystem;
  fs::path target(path);
  std::error_code ec;
  // An error here is not returned directly; if the directory is missing, opening the temporary
  // file below fails and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path temp = target;
  // The temporary file sits beside the target because a rename replaces a file in one step only
  // within one file system. The process id keeps two processes from sharing it.
  temp += ".tmp-" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << json::Marshal(data, json::Style{.indent = 2}) << "\n";
    // Flushing first brings buffered write errors to light before the check, and the closing scope
    // ends the file before it is renamed over the old one.
    out.flush();
    if (!out) return base::Error::New("cannot write data set " + temp.string());
  }
  fs::rename(temp, target, ec);
  if (ec) return base::Error::New("cannot replace data set " + path + ": " + ec.message());
  return {};
}

// The first value is mixed from the counter and the second from the first. The literal 4 and 8 in
// the format fill the UUID version and variant digits. The counter advances in memory only, so ids
// repeat if the data set is reloaded without being saved.
std::string NewID(DataSet& data) {
  uint64_t a = SplitMix64(static_cast<uint64_t>(data.NextID));
  uint64_t b = SplitMix64(a);
  ++data.NextID;
  char id[40];
  std::snprintf(id, sizeof id,
                "%08" PRIx64 "-%04" PRIx64 "-4%03" PRIx64 "-8%03" PRIx64 "-%012" PRIx64, a >> 32,
                (a >> 16) & 0xFFFF, a & 0xFFF, b >> 52,
                static_cast<uint64_t>(b & 0xFFFFFFFFFFFFULL));
  return id;
}

std::string NextRev(std::string_view rev) {
  long long n = 0;
  std::size_t i = 0;
  // Reads leading digits only: "12-sbx" gives 12 and so "13-sbx", while text without a leading
  // number gives "1-sbx". The bound stops the loop long before n could overflow.
  while (i < rev.size() && rev[i] >= '0' && rev[i] <= '9' && n < 1000000000) {
    n = n * 10 + (rev[i] - '0');
    ++i;
  }
  return std::to_string(n + 1) + "-sbx";
}

base::Timestamp At(int64_t unix_seconds) { return base::Timestamp::FromUnix(unix_seconds); }

void SetLatestRelease(DataSet& data, const std::string& version, int64_t now) {
  // Only the last entry is compared, so a version found earlier in the list is appended again to
  // become the latest.
  if (!data.Releases.empty() && data.Releases.back().Version == version) return;
  data.Releases.push_back(Release{version, At(now).RFC3339()});
  data.Releases.SetPresent();
}

models::Catalog* FindCatalog(DataSet& data, std::string_view id) {
  for (auto& catalog : data.Catalogs) {
    if (catalog.ID == id) return &catalog;
  }
  return nullptr;
}

models::Offering* FindOffering(models::Catalog& catalog, std::string_view id) {
  for (auto& offering : catalog.Offerings) {
    if (offering.ID == id) return &offering;
  }
  return nullptr;
}

VersionRef FindVersion(DataSet& data, std::string_view locator) {
  // Splits at the first dot: "c1.v2" looks for version "v2" in catalog "c1", and any further dots
  // belong to the version id.
  std::size_t dot = locator.find('.');
  if (dot == std::string_view::npos) return {};
  models::Catalog* catalog = FindCatalog(data, locator.substr(0, dot));
  if (catalog == nullptr) return {};
  std::string_view version_id = locator.substr(dot + 1);
  for (auto& offering : catalog->Offerings) {
    for (auto& kind : offering.Kinds) {
      for (auto& version : kind.Versions) {
        if (version.ID == version_id) return VersionRef{catalog, &offering, &kind, &version};
      }
    }
  }
  return {};
}

}  // namespace sandbox
