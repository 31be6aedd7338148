/*
 * Answers the sandbox's HTTP requests for catalogs, the account settings, enterprises and the
 * landing and catalog contexts out of the data set held in the Exchange. HandleCatalogs matches
 * the path first and the method second, and gives nullopt when no pair fits. The handlers that
 * write decode into a fresh body and refuse bad input before they touch stored data, then set
 * ex.changed. Catalogs leave through PresentCatalog, and rights on a single catalog come from
 * RightsFor.
 */
#include "sandbox/catalogs.h"

#include <algorithm>

namespace sandbox {
namespace {

// Body of a catalog creation.
struct NewCatalog {
  std::string Label;
  std::string ResourceGroupID;
  std::string ShortDescription;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("label", &NewCatalog::Label),
                           json::M("resource_group_id", &NewCatalog::ResourceGroupID),
                           json::M("short_description", &NewCatalog::ShortDescription));
  }
};

// The request's offset and limit are not read: the whole list is one page. The limit is at least
// 100 and grows with the list, so 3 catalogs give 100 and 250 give 250.
models::Catalogs ListPage(const Exchange& ex) {
  models::Catalogs page;
  for (const auto& catalog : ex.data.Catalogs) {
    page.Resources.push_back(PresentCatalog(catalog, ex.base_url));
  }
  // Runs even when the loop added nothing, so an empty data set still yields a list marked as
  // present.
  page.Resources.SetPresent();
  page.TotalCount = static_cast<int32_t>(page.Resources.size());
  page.Limit = std::max<int32_t>(page.TotalCount, 100);
  page.First = "/api/v1-beta/catalogs?offset=0&limit=" + std::to_string(page.Limit);
  return page;
}

Reply CreateCatalog(Exchange& ex) {
  // The right is tested before the body is decoded, so a caller without it gets 403 even for a
  // malformed body.
  if (!ex.data.Landing.CanCreate) {
    return MessageReply(403, "the caller may not create catalogs in this account");
  }
  NewCatalog body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  if (body.Label.empty()) return MessageReply(400, "label is required");

  models::Catalog catalog;
  catalog.ID = NewID(ex.data);
  catalog.CindralID = catalog.ID;
  catalog.Rev = NextRev("");
  catalog.Label = body.Label;
  catalog.ShortDescription = body.ShortDescription;
  catalog.ResourceGroupID = body.ResourceGroupID;
  catalog.CRN =
      "crn:v1:orvane:public:zendel:global:a/" + ex.data.User.AccountID + ":" + catalog.ID + "::";
  catalog.Created = At(ex.now);
  catalog.Updated = At(ex.now);
  catalog.CatalogFilters.IncludeAll = true;
  ex.data.Catalogs.push_back(catalog);
  ex.data.Catalogs.SetPresent();
  ex.changed = true;
  return JSONReply(201, PresentCatalog(catalog, ex.base_url));
}

// Replaces the catalog as a whole: a field the body leaves out falls back to its default instead
// of keeping the stored value.
Reply UpdateCatalog(Exchange& ex, models::Catalog& stored) {
  if (!RightsFor(ex.data, stored.ID).CanUpdate) {
    return MessageReply(403, "the caller may not update catalog " + stored.ID);
  }
  models::Catalog body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  // A body without an id is accepted; only a different, non-empty id is refused.
  if (!body.ID.empty() && body.ID != stored.ID) {
    return MessageReply(400, "the catalog id of the body does not match the path");
  }
  // The service owns ids, times and the offerings; everything else comes from the body.
  body.ID = stored.ID;
  body.CindralID = stored.CindralID;
  body.Rev = NextRev(stored.Rev);
  body.Created = stored.Created;
  body.Updated = At(ex.now);
  body.OwningAccount = stored.OwningAccount;
  // Must come before the assignment to stored, which would otherwise overwrite the offerings.
  // Offerings sent in the body are dropped here.
  body.Offerings = std::move(stored.Offerings);
  // Each offering carries its catalog's label, so a rename has to reach them all.
  for (auto& offering : body.Offerings) offering.CatalogName = body.Label;
  stored = std::move(body);
  ex.changed = true;
  return JSONReply(200, PresentCatalog(stored, ex.base_url));
}

// The id is still used after the catalog is erased, so it must not refer into that catalog;
// HandleCatalogs passes its own copy from the path.
Reply DeleteCatalog(Exchange& ex, const std::string& id) {
  if (!RightsFor(ex.data, id).CanDelete) {
    return MessageReply(403, "the caller may not delete catalog " + id);
  }
  auto& catalogs = ex.data.Catalogs;
  catalogs.erase(std::remove_if(catalogs.begin(), catalogs.end(),
                                [&](const models::Catalog& c) { return c.ID == id; }),
                 catalogs.end());
  ex.data.Rights.erase(id);
  // Preinstall keys begin with the catalog id and a dot. The dot keeps deleting "ab" from also
  // removing "abc.x". The loop head does not advance because erase already returns the next entry.
  for (auto it = ex.data.Preinstalls.begin(); it != ex.data.Preinstalls.end();) {
    it = it->first.starts_with(id + ".") ? ex.data.Preinstalls.erase(it) : std::next(it);
  }
  ex.changed = true;
  return MessageReply(200, "catalog " + id + " deleted");
}

Reply PutCatalogAccount(Exchange& ex) {
  if (!ex.data.Landing.CanManageAccount) {
    return MessageReply(403, "the caller may not change the account settings");
  }
  models::CatalogAccount body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  body.CindralID = ex.data.Account.CindralID;
  body.Rev = NextRev(ex.data.Account.Rev);
  ex.data.Account = std::move(body);
  ex.changed = true;
  return JSONReply(200, ex.data.Account);
}

// Only the ids and the revision survive from the stored enterprise.
Reply PutEnterprise(Exchange& ex, models::Enterprise& stored) {
  models::Enterprise body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  if (!body.ID.empty() && body.ID != stored.ID) {
    return MessageReply(400, "the enterprise id of the body does not match the path");
  }
  body.ID = stored.ID;
  body.CindralID = stored.CindralID;
  body.Rev = NextRev(stored.Rev);
  stored = std::move(body);
  ex.changed = true;
  return JSONReply(200, stored);
}

// Filters are merged in at read time, so a PUT to the account or an enterprise shows in the next
// read. Path entries without a stored enterprise keep the filters they have.
models::LandingContext Landing(const DataSet& data) {
  models::LandingContext landing = data.Landing;
  landing.AccountFilter = data.Account.AccountFilter;
  for (auto& entry : landing.EnterprisePath) {
    auto it = data.Enterprises.find(entry.ID);
    if (it != data.Enterprises.end()) entry.AccountFilters = it->second.AccountFilters;
  }
  landing.EnterprisePath.SetPresent();
  return landing;
}

}  // namespace

// Works on a copy, so the stored offerings stay. For ID "c1" the links end in "/catalogs/c1" and
// "/catalogs/c1/offerings".
models::Catalog PresentCatalog(const models::Catalog& catalog, const std::string& base_url) {
  models::Catalog shown = catalog;
  shown.Offerings.clear();
  shown.Offerings.SetPresent(false);
  shown.URL = base_url + "/api/v1-beta/catalogs/" + catalog.ID;
  shown.OfferingsURL = shown.URL + "/offerings";
  return shown;
}

// A catalog without its own entry, such as a newly created one, gets the default rights.
models::CatalogContext RightsFor(const DataSet& data, const std::string& catalog_id) {
  auto it = data.Rights.find(catalog_id);
  return it == data.Rights.end() ? data.DefaultRights : it->second;
}

std::optional<Reply> HandleCatalogs(Exchange& ex) {
  const std::string& method = ex.request.method;
  std::vector<std::string> id;
  const auto& s = ex.segments;

  if (MatchPath(s, {"api", "v1-beta", "catalogs"}, id)) {
    if (method == "GET") return JSONReply(200, ListPage(ex));
    if (method == "POST") return CreateCatalog(ex);
    return std::nullopt;
  }
  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*"}, id)) {
    models::Catalog* catalog = FindCatalog(ex.data, id[0]);
    // An unknown id gives 404 before the method or any right is looked at.
    if (catalog == nullptr) return NotFound("catalog", id[0]);
    if (method == "GET") return JSONReply(200, PresentCatalog(*catalog, ex.base_url));
    if (method == "PUT") return UpdateCatalog(ex, *catalog);
    if (method == "DELETE") return DeleteCatalog(ex, id[0]);
    return std::nullopt;
  }
  if (MatchPath(s, {"api", "v1-beta", "catalogaccount"}, id)) {
    if (method == "GET") return JSONReply(200, ex.data.Account);
    if (method == "PUT") return PutCatalogAccount(ex);
    return std::nullopt;
  }
  if (MatchPath(s, {"api", "v1-beta", "enterprises", "*"}, id)) {
    auto it = ex.data.Enterprises.find(id[0]);
    if (it == ex.data.Enterprises.end()) return NotFound("enterprise", id[0]);
    if (method == "GET") return JSONReply(200, it->second);
    if (method == "PUT") return PutEnterprise(ex, it->second);
    return std::nullopt;
  }
  // The paths below are read-only; those above have already returned.
  if (method != "GET") return std::nullopt;
  if (MatchPath(s, {"ui", "v1", "enterprises"}, id)) {
    // The account id from the query only appears in the message; it does not select a tree.
    if (!ex.data.EnterpriseTree) {
      return NotFound("enterprise of account", ex.request.Query("enterprise_account_id"));
    }
    return JSONReply(200, *ex.data.EnterpriseTree);
  }
  if (MatchPath(s, {"ui", "v1", "landing", "context"}, id)) {
    return JSONReply(200, Landing(ex.data));
  }
  if (MatchPath(s, {"ui", "v1", "catalogs", "*", "context"}, id)) {
    models::Catalog* catalog = FindCatalog(ex.data, id[0]);
    if (catalog == nullptr) return NotFound("catalog", id[0]);
    // A copy, so filling in the current filters leaves the stored rights unchanged.
    models::CatalogContext context = RightsFor(ex.data, catalog->ID);
    context.AccountFilter = ex.data.Account.AccountFilter;
    context.CatalogFilters = catalog->CatalogFilters;
    return JSONReply(200, context);
  }
  return std::nullopt;
}

}  // namespace sandbox
