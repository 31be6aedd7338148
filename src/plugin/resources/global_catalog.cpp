// Global catalog operations of KintraEndpoint: search, single entries, the category tree and
// the allow-list check.

#include "plugin/resources/endpoint.h"
#include "plugin/resources/operation.h"
#include "settings/settings.h"

namespace plugin::resources {
namespace {

// MakePath fills the `%s` as a path segment, so an id holding "/", "?" or "#" is refused, not
// escaped.
constexpr char kEntry[] = "/api/v1/%s";

// Every value in the search text is escaped, so the path needs no further check.
Path SearchPath(const SearchOption& options, bool global) {
  return Path{"/api/v1/?" + SearchText(options, global, EscapeSearchValue), {}};
}

}  // namespace

base::Result<models::GCSearchResult> KintraEndpoint::SearchServices(const SearchOption& options,
                                                                    bool global) {
  return Fetch<models::GCSearchResult>(*this, "GET", SearchPath(options, global), std::nullopt,
                                       200, Wrap::kLower, Service::kGlobalCatalog);
}

// Runs the same search as SearchServices, but hands the entries to `each` instead of returning a
// list. The value FetchEach reports is dropped, so the caller learns only whether there was an
// error.
base::Error KintraEndpoint::EachService(const SearchOption& options, bool global,
                                        const std::function<void(models::GCobject&&)>& each,
                                        const json::Select<models::GCobject>* only) {
  auto found = FetchEach<models::GCobject>(*this, SearchPath(options, global), Wrap::kLower, each,
                                           Service::kGlobalCatalog, only);
  return found ? base::Error() : found.error();
}

base::Result<models::GCobject> KintraEndpoint::GetGCObject(const std::string& id) {
  return Fetch<models::GCobject>(*this, "GET", MakePath(kEntry, {id}), std::nullopt, 200,
                                 Wrap::kUpper, Service::kGlobalCatalog);
}

// Resolves `text` to an entry's ID in two steps: a direct read with `text` as the id, then a
// search by name. A text such as "a/b" cannot be a path segment, so it skips the first step and
// goes straight to the search, where it is escaped.
base::Result<std::string> KintraEndpoint::SearchForGCObject(const std::string& text) {
  // First as an id; no failure of this attempt is reported.
  if (Path path = MakePath(kEntry, {text}); path.error.ok()) {
    models::GCobject entry;
    RecordHolder<models::GCobject> holder(entry);
    auto by_id = makeGCRequest("GET", path.text, std::nullopt, &holder);
    if (by_id && by_id->status_code == 200) return entry.ID;
  }
  auto page =
      Fetch<models::GCSearchResult>(*this, "GET", MakePath("/api/v1/?q=name:%s", {text}),
                                    std::nullopt, 200, Wrap::kUpper, Service::kGlobalCatalog);
  if (!page) return base::Fail(page.error());
  for (const models::GCobject& entry : page->Resources) {
    // The comparison is exact, letter case included, and the first equal name wins.
    if (entry.Name == text) return entry.ID;
  }
  return base::Fail("Could not find offering " + text +
                    ". There is only support at the moment for ID's and programmatic name");
}

// Has three outcomes: an error when the entry cannot be fetched, an empty optional when it has no
// `categories` member, and otherwise that member's value.
base::Result<std::optional<json::Any>> KintraEndpoint::GetCategories() {
  const std::string path = "/api/v1/catalog_features_categories?complete=true&depth=" +
                           std::string(settings::kCategoryTreeDepth);
  auto entry = Fetch<models::GCobject>(*this, "GET", MakePath(path, {}), std::nullopt, 200,
                                       Wrap::kUpper, Service::kGlobalCatalog);
  if (!entry) return base::Fail(entry.error());
  const json::Any& other = entry->Metadata.Other.value;
  if (!other.is_object()) return std::optional<json::Any>();
  auto it = other.find("categories");
  if (it == other.end()) return std::optional<json::Any>();
  // `it` points into the local `entry`, so the value is copied out before `entry` goes away.
  return std::optional<json::Any>(*it);
}

// Judges access by whether the allow-list object can be read; what it holds is not examined. A
// failed request gives false whatever its cause.
bool KintraEndpoint::IsWhitelisted() {
  // Readable means any reply from 200 to 299 that decodes.
  models::GCobject entry;
  RecordHolder<models::GCobject> holder(entry);
  Path path = MakePath(kEntry, {settings::kAllowlistObject});
  return makeGCRequest("GET", path.text, std::nullopt, &holder).has_value();
}

}  // namespace plugin::resources
