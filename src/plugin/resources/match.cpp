#include "plugin/resources/match.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>

#include "plugin/errors/errors.h"

namespace plugin::resources {
namespace {

// The record `name` resolves to (its ID, or its label in any letter case; the last of several)
// and how many records it resolves to.
template <class Record>
std::pair<const Record*, int> Resolve(const std::vector<Record>& records, std::string_view name) {
  const std::string lowered = ToLower(name);
  const Record* found = nullptr;
  int matches = 0;
  for (const Record& r : records) {
    if (r.ID != name && ToLower(r.Label) != lowered) continue;
    found = &r;
    ++matches;
  }
  return {found, matches};
}

}  // namespace

std::string ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    if (*p < 0x80) {  // ASCII fast path
      out += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p);
      ++p;
      --left;
      continue;
    }
    utf8proc_int32_t c = -1;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
    if (n <= 0) {
      c = 0xFFFD;
      n = 1;
    } else {
      c = utf8proc_tolower(c);
    }
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t len = utf8proc_encode_char(c, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
    p += n;
    left -= n;
  }
  return out;
}

base::Result<std::string> ResolveCatalogID(const std::vector<models::Catalog>& catalogs,
                                           std::string_view name) {
  auto [found, matches] = Resolve(catalogs, name);
  if (matches == 0) return base::Fail(errors::ErrCatalogNotFound());
  if (matches > 1) return base::Fail(errors::ErrCatalogAmbiguous());
  return found->ID;
}

base::Result<std::string> ResolveOfferingID(const std::vector<models::Offering>& offerings,
                                            std::string_view name, OfferingResolution mode) {
  auto [found, matches] = Resolve(offerings, name);
  if (matches == 0) return base::Fail(errors::ErrOfferingNotFound());
  if (matches > 1 && mode == OfferingResolution::kStrict) {
    return base::Fail(errors::ErrOfferingAmbiguous());
  }
  return found->ID;
}

bool SearchMatches(std::string_view label, std::string_view id, std::string_view text) {
  return ToLower(label).find(ToLower(text)) != std::string::npos || id == text;
}

models::Offering NarrowOffering(models::Offering offering, std::string_view version,
                                const std::string& catalog_label) {
  const std::string lowered = ToLower(version);
  auto unwanted = [&](const models::Version& v) {
    return !(version.empty() || ToLower(v.Version).find(lowered) != std::string::npos ||
             v.ID == version);
  };
  // When the first kind has plans, every kind is kept and narrowed copies of them follow;
  // otherwise only the narrowed kinds remain. Narrowing happens in place, so a moved-in offering
  // costs no copies; the lists keep whether they were present (null and [] stay apart).
  auto& kinds = offering.Kinds;
  const std::size_t kept = !kinds.empty() && !kinds.front().Plans.empty() ? kinds.size() : 0;
  if (kept > 0) {
    kinds.reserve(2 * kept);
    for (std::size_t i = 0; i < kept; ++i) kinds.push_back(kinds[i]);
  }
  for (auto it = kinds.begin() + static_cast<std::ptrdiff_t>(kept); it != kinds.end(); ++it) {
    auto& versions = it->Versions;
    versions.erase(std::remove_if(versions.begin(), versions.end(), unwanted), versions.end());
  }
  kinds.erase(std::remove_if(kinds.begin() + static_cast<std::ptrdiff_t>(kept), kinds.end(),
                             [](const models::Kind& k) { return k.Versions.empty(); }),
              kinds.end());
  offering.CatalogName = catalog_label;
  return offering;
}

}  // namespace plugin::resources
