/*
 * Matches what a user typed against catalogs and offerings, ignoring letter case for labels and
 * versions but not for ids. Name resolution feeds records one by one to Offer, which keeps the
 * last match and a count; CatalogID or OfferingID then turns that count into an id or an error, so
 * they belong after the last Offer. For substring searches, SearchMatches tests an offering and
 * NarrowOffering cuts its versions down.
 */
#include "plugin/resources/match.h"

#include <utf8proc.h>

#include <algorithm>

#include "plugin/errors/errors.h"

namespace plugin::resources {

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
    // An undecodable byte is replaced and skipped alone, so the loop moves on and picks up again
    // at the next byte: a stray 0xFF between two letters becomes one U+FFFD and both letters
    // survive.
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

NameResolution::NameResolution(std::string_view name) : name_(name), lowered_(ToLower(name)) {}

void NameResolution::Offer(std::string_view id, std::string_view label) {
  // The id is compared first, so an exact id skips lower-casing the label.
  if (id != name_ && ToLower(label) != lowered_) return;
  found_.assign(id);
  ++matches_;
}

base::Result<std::string> NameResolution::CatalogID() const {
  if (matches_ == 0) return base::Fail(errors::ErrCatalogNotFound());
  if (matches_ > 1) return base::Fail(errors::ErrCatalogAmbiguous());
  return found_;
}

base::Result<std::string> NameResolution::OfferingID(OfferingResolution mode) const {
  if (matches_ == 0) return base::Fail(errors::ErrOfferingNotFound());
  if (matches_ > 1 && mode == OfferingResolution::kStrict) {
    return base::Fail(errors::ErrOfferingAmbiguous());
  }
  return found_;
}

const json::Select<models::Catalog>& CatalogNameMembers() {
  using models::Catalog;
  static const json::Select<Catalog> kMembers{json::KeyPath<&Catalog::ID>(),
                                              json::KeyPath<&Catalog::Label>()};
  return kMembers;
}

base::Result<std::string> ResolveOfferingID(const std::vector<models::Offering>& offerings,
                                            std::string_view name, OfferingResolution mode) {
  NameResolution named(name);
  for (const models::Offering& o : offerings) named.Offer(o.ID, o.Label);
  return named.OfferingID(mode);
}

bool SearchMatches(std::string_view label, std::string_view id, std::string_view text) {
  return ToLower(label).find(ToLower(text)) != std::string::npos || id == text;
}

const json::Select<models::Offering>& SearchMembers() {
  using models::Kind;
  using models::Offering;
  using models::Plan;
  using models::Version;
  static const json::Select<Offering> kMembers{
      json::KeyPath<&Offering::ID>(), json::KeyPath<&Offering::Label>(),
      json::KeyPath<&Offering::Kinds, &Kind::Plans, &Plan::ID>(),
      json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::ID>(),
      json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::Version>()};
  return kMembers;
}

void NarrowOffering(models::Offering& offering, std::string_view version,
                    const std::string& catalog_label) {
  const std::string lowered = ToLower(version);
  auto unwanted = [&](const models::Version& v) {
    // With `version` "1.2", both "1.2.0" and "11.2" are kept, since the text may stand anywhere;
    // an empty `version` keeps them all.
    return !(version.empty() || ToLower(v.Version).find(lowered) != std::string::npos ||
             v.ID == version);
  };
  // When the first kind has plans, every kind is kept and narrowed copies of them follow;
  // otherwise only the narrowed kinds remain. Narrowing happens in place, so it costs no copies;
  // the lists keep whether they were present (null and [] stay apart).
  auto& kinds = offering.Kinds;
  // `kept` is also the index where narrowing starts. With two kinds, the first having plans, it is
  // 2: the list grows to four and only entries 2 and 3 are narrowed. Without plans it is 0 and the
  // originals themselves are narrowed.
  const std::size_t kept = !kinds.empty() && !kinds.front().Plans.empty() ? kinds.size() : 0;
  if (kept > 0) {
    // Room for both halves up front keeps `kinds[i]` in place while copies are appended to the
    // same list.
    kinds.reserve(2 * kept);
    for (std::size_t i = 0; i < kept; ++i) kinds.push_back(kinds[i]);
  }
  for (auto it = kinds.begin() + static_cast<std::ptrdiff_t>(kept); it != kinds.end(); ++it) {
    auto& versions = it->Versions;
    versions.erase(std::remove_if(versions.begin(), versions.end(), unwanted), versions.end());
  }
  // Starts at `kept`, so the originals stay even without versions, while a narrowed kind that has
  // none is dropped even when `version` is empty.
  kinds.erase(std::remove_if(kinds.begin() + static_cast<std::ptrdiff_t>(kept), kinds.end(),
                             [](const models::Kind& k) { return k.Versions.empty(); }),
              kinds.end());
  offering.CatalogName = catalog_label;
}

}  // namespace plugin::resources
