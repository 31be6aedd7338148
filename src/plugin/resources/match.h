#pragma once
// Finding catalogs, offerings and versions by what the user typed: exact resolution of one
// catalog or offering by id or label, and the substring matching of the catalog search.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/select.h"
#include "plugin/models/catalog.h"
#include "plugin/models/offering.h"

namespace plugin::resources {

/// `text` lower-cased character by character over all of Unicode; bytes that are not UTF-8
/// become U+FFFD.
std::string ToLower(std::string_view text);

/// What offering resolution does when several offerings match.
enum class OfferingResolution {
  kStrict,   ///< fail with ErrOfferingAmbiguous
  kLenient,  ///< take the last match in list order
};

/// The resolution of a name to one catalog or offering, the records offered one at a time so
/// that a long list need not be held: a record is named when its ID equals the name exactly or
/// its Label equals it ignoring letter case. The last record named is the one resolved to.
class NameResolution {
 public:
  explicit NameResolution(std::string_view name);
  /// Counts the record when it is named (once, also when both its ID and its Label name it).
  void Offer(std::string_view id, std::string_view label);
  /// The catalog's ID; ErrCatalogNotFound when no catalog was named, ErrCatalogAmbiguous when
  /// several were.
  base::Result<std::string> CatalogID() const;
  /// The offering's ID; ErrOfferingNotFound when no offering was named, and (strict only)
  /// ErrOfferingAmbiguous when several were.
  base::Result<std::string> OfferingID(OfferingResolution mode) const;

 private:
  std::string name_;
  std::string lowered_;
  std::string found_;
  int matches_ = 0;
};

/// The members of a catalog that name resolution and catalog matching read: its id and label.
const json::Select<models::Catalog>& CatalogNameMembers();

/// The ID of the offering whose ID equals `name` or whose Label equals it ignoring case.
/// Fails with ErrOfferingNotFound, or (strict only) ErrOfferingAmbiguous.
base::Result<std::string> ResolveOfferingID(const std::vector<models::Offering>& offerings,
                                            std::string_view name, OfferingResolution mode);

/// The search rule: the lower-cased `text` is part of the lower-cased `label`, or `id` equals
/// `text` exactly. An empty text matches everything.
bool SearchMatches(std::string_view label, std::string_view id, std::string_view text);

/// The members of an offering that SearchMatches and NarrowOffering read: its id and label, and
/// of its kinds the plans (whether there are any) and the versions' id and version.
const json::Select<models::Offering>& SearchMembers();

/// Makes a matching offering what the catalog search returns, in place, with CatalogName set.
/// Its kinds: all of the offering's kinds when the first kind has plans (none otherwise),
/// followed by a copy of every kind narrowed to the versions whose Version holds `version` (any
/// letter case) or whose ID equals it, for kinds left with at least one version. In place, so
/// that an offering read from a listing keeps its storage for the next one.
void NarrowOffering(models::Offering& offering, std::string_view version,
                    const std::string& catalog_label);

}  // namespace plugin::resources
