/*
 * Answers GET requests under "/api/v1" from the data set. HandleGlobalCatalog decides by the
 * number of path segments: two mean a search, three a single entry, and anything else is left to
 * other handlers through nullopt. A search runs from SearchEntries, which parses the query and
 * filters, through Sort to a page cut out by Search. Entries are copied before Present adds their
 * URLs, so the data set is only read here. Two ids are built on request instead of being looked
 * up.
 */
#include "sandbox/global_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "settings/settings.h"

namespace sandbox {
namespace {

bool Contains(const json::List<std::string>& list, std::string_view value) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return Lower(item) == Lower(value); });
}

// Whether the entry runs in the region: its metadata's "other"."geo_tags" names it.
bool InRegion(const models::GCobject& entry, std::string_view region) {
  // "other" is free-form JSON, so the type is checked at each level before it is read;
  // get<std::string>() on a tag that is no string would throw.
  const nlohmann::json& other = entry.Metadata.Other.value;
  if (!other.is_object()) return false;
  auto tags = other.find("geo_tags");
  if (tags == other.end() || !tags->is_array()) return false;
  return std::any_of(tags->begin(), tags->end(), [&](const nlohmann::json& tag) {
    return tag.is_string() && Lower(tag.get<std::string>()) == Lower(region);
  });
}

// Whether the entry passes every filter key (any of its values) and holds every keyword.
bool Selected(const models::GCobject& entry, const std::vector<std::string>& keywords,
              const std::map<std::string, std::vector<std::string>>& filters) {
  std::string name = Lower(entry.Name);
  std::string display = Lower(entry.OverviewUI.En.DisplayName);
  // Every keyword has to occur, but each may do so in either name.
  for (const auto& keyword : keywords) {
    std::string k = Lower(keyword);
    if (name.find(k) == std::string::npos && display.find(k) == std::string::npos) return false;
  }
  // Values of one key are alternatives, and different keys must all hold: "kind:service kind:iaas
  // tag:lite" selects entries of either kind that carry the tag. SearchEntries creates a key only
  // together with a value, so any_of never sees an empty list, for which it would be false.
  for (const auto& [key, values] : filters) {
    auto matches = [&](const std::string& value) {
      if (key == "kind") return Lower(entry.Kind) == Lower(value);
      if (key == "tag") return Contains(entry.Tags, value);
      if (key == "price") return Contains(entry.PricingTags, value);
      if (key == "name") return name == Lower(value);
      // A value other than "true" selects the inactive entries.
      if (key == "active") return entry.Active == (Lower(value) == "true");
      if (key == "geo") return InRegion(entry, value);
      return true;  // not supported: ignored
    };
    if (!std::any_of(values.begin(), values.end(), matches)) return false;
  }
  return true;
}

void Sort(std::vector<models::GCobject>& entries, const std::string& sort_by, bool descending) {
  using Key = std::string (*)(const models::GCobject&);
  // The keys are in lower case because the lookup uses Lower(sort_by). A new sort key needs only a
  // line here.
  static const std::map<std::string, Key> kKeys = {
      {"name", [](const models::GCobject& e) { return Lower(e.Name); }},
      {"displayname", [](const models::GCobject& e) { return Lower(e.OverviewUI.En.DisplayName); }},
      {"display_name",
       [](const models::GCobject& e) { return Lower(e.OverviewUI.En.DisplayName); }},
      {"kind", [](const models::GCobject& e) { return e.Kind; }},
      {"id", [](const models::GCobject& e) { return e.ID; }},
      {"created", [](const models::GCobject& e) { return e.Created.RFC3339(); }},
      {"updated", [](const models::GCobject& e) { return e.Updated.RFC3339(); }},
  };
  auto it = kKeys.find(Lower(sort_by));
  // An empty or unknown sort key leaves the entries in data set order.
  if (it == kKeys.end()) return;
  Key key = it->second;
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
    // Descending swaps the operands instead of negating the result, because equal entries must
    // compare false both ways for std::stable_sort. Ties therefore keep data set order in both
    // directions.
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
}

// Works on its own copy: the URLs depend on the base URL of the exchange and are not written into
// the data set.
models::GCobject Present(models::GCobject entry, const std::string& base_url) {
  entry.URL = base_url + "/api/v1/" + entry.ID;
  if (!entry.ParentID.empty()) entry.ParentURL = base_url + "/api/v1/" + entry.ParentID;
  return entry;
}

// A count from the query, or `fallback` when it is absent or not a count.
int64_t CountParameter(const Exchange& ex, const char* name, int64_t fallback) {
  const std::string text = ex.request.Query(name);
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a number: "12x" stops at "x" and gives the fallback, as does "-5".
  // Empty text needs its own test, since strtoll would return 0 with `end` at the terminator.
  if (text.empty() || *end != '\0' || value < 0) return fallback;
  return value;
}

// The hits in one page, or the slice that "_offset" and "_limit" ask for.
Reply Search(const Exchange& ex) {
  std::vector<models::GCobject> found = SearchEntries(ex.data, ex.request.Query("q"));
  Sort(found, ex.request.Query("sort-by"), ex.request.Query("descending") == "true");
  const int64_t total = static_cast<int64_t>(found.size());
  // Clamped to the total, so an offset past the last hit gives an empty page and not an index out
  // of range.
  const int64_t offset = std::min(CountParameter(ex, "_offset", 0), total);
  // Without "_limit" all hits fit on one page, and the reported limit is at least 100.
  const int64_t limit = CountParameter(ex, "_limit", std::max<int64_t>(total, 100));
  const int64_t end = std::min(total, offset + limit);
  models::GCSearchResult page;
  for (int64_t i = offset; i < end; ++i) {
    // Each hit is used once, so it can be moved out of `found`; the total was taken before.
    page.Resources.push_back(Present(std::move(found[static_cast<std::size_t>(i)]), ex.base_url));
  }
  page.Resources.SetPresent();
  page.Offset = static_cast<int32_t>(offset);
  page.Limit = static_cast<int32_t>(limit);
  page.TotalCount = static_cast<int32_t>(total);
  page.First = "/api/v1/?" + ex.request.raw_query;
  // A next page is named only when hits remain. With 250 hits, offset 100 and limit 100, `end` is
  // 200 and the link asks for offset 200; that page ends at 250 and has no link.
  if (end < total) {
    page.Next = "/api/v1/?q=" + ex.request.Query("q") + "&_offset=" + std::to_string(end) +
                "&_limit=" + std::to_string(limit);
  }
  return JSONReply(200, page);
}

// Builds an entry that does not come from the data set. Its id doubles as its name, and both times
// are `now`, so they move on with the clock of the exchange.
models::GCobject SpecialEntry(std::string_view id, std::string_view display_name,
                              const std::string& kind, int64_t now) {
  models::GCobject entry;
  entry.Active = true;
  entry.ID = std::string(id);
  entry.Name = std::string(id);
  entry.Kind = kind;
  entry.Group = true;
  entry.Created = At(now);
  entry.Updated = At(now);
  entry.OverviewUI.En.DisplayName = std::string(display_name);
  entry.Metadata.Other.value = nlohmann::json::object();
  return entry;
}

}  // namespace

std::vector<models::GCobject> SearchEntries(const DataSet& data, std::string_view q) {
  std::vector<std::string> keywords;
  std::map<std::string, std::vector<std::string>> filters;
  std::size_t start = 0;
  while (start < q.size()) {
    std::size_t end = q.find(' ', start);
    if (end == std::string_view::npos) end = q.size();
    std::string_view term = q.substr(start, end - start);
    start = end + 1;
    if (term.empty()) continue;
    std::size_t colon = term.find(':');
    // A term with no colon, or with one at the very start, is a keyword. Others split at the first
    // colon, so "name:a:b" looks for the name "a:b", and the key is lowered so that "Kind:" works
    // like "kind:".
    if (colon == std::string_view::npos || colon == 0) {
      keywords.emplace_back(term);
    } else {
      filters[Lower(term.substr(0, colon))].emplace_back(term.substr(colon + 1));
    }
  }
  // Entries with a parent stay hidden from plain searches and appear only when the query filters
  // by name or kind.
  bool with_children = filters.contains("name") || filters.contains("kind");
  std::vector<models::GCobject> found;
  for (const auto& entry : data.GlobalCatalog) {
    if (!entry.ParentID.empty() && !with_children) continue;
    if (Selected(entry, keywords, filters)) found.push_back(entry);
  }
  return found;
}

std::optional<Reply> HandleGlobalCatalog(Exchange& ex) {
  const auto& s = ex.segments;
  // The size test comes first, as it guards the reads of s[0] and s[1]. SplitPath drops an empty
  // last segment, so "/api/v1" and "/api/v1/" both count two.
  if (s.size() < 2 || s[0] != "api" || s[1] != "v1" || s.size() > 3) return std::nullopt;
  if (ex.request.method != "GET") return std::nullopt;
  if (s.size() == 2) return Search(ex);

  const std::string& id = s[2];
  // The built ids are tested before the data set, so an entry stored under the same id would not
  // be served.
  if (id == kCategoriesObjectID) {
    models::GCobject entry = SpecialEntry(id, "Catalog categories", "ui_categories", ex.now);
    nlohmann::json categories = nlohmann::json::array();
    for (const auto& category : ex.data.Categories) categories.push_back(category);
    entry.Metadata.Other.value["categories"] = std::move(categories);
    return JSONReply(200, Present(std::move(entry), ex.base_url));
  }
  if (id == settings::kAllowlistObject) {
    // Answers 404 at once instead of going on to the data set, so the id is reported as unknown.
    if (ex.data.HideAllowlist) return NotFound("global catalog entry", id);
    models::GCobject entry = SpecialEntry(id, "Zendel allowlist", "allowlist", ex.now);
    return JSONReply(200, Present(std::move(entry), ex.base_url));
  }
  // The id must match exactly, including letter case. Entries with a parent are found here too,
  // unlike in a plain search.
  for (const auto& entry : ex.data.GlobalCatalog) {
    if (entry.ID == id) return JSONReply(200, Present(entry, ex.base_url));
  }
  return NotFound("global catalog entry", id);
}

}  // namespace sandbox
