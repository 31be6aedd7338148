// Catalog, account and filter operations of KintraEndpoint, and the catalog search.

#include <optional>
#include <tuple>

#include "plugin/resources/endpoint.h"
#include "plugin/resources/match.h"
#include "plugin/resources/operation.h"

namespace plugin::resources {
namespace {

constexpr char kCatalogs[] = "/api/v1-beta/catalogs";
constexpr char kCatalog[] = "/api/v1-beta/catalogs/%s";

// The body of a catalog creation: every member always written, in this order.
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

}  // namespace

base::Result<json::List<models::Catalog>> KintraEndpoint::ListCatalogs() {
  auto page = Fetch<models::Catalogs>(*this, "GET", MakePath(kCatalogs, {}), std::nullopt, 200,
                                      Wrap::kLower);
  if (!page) return base::Fail(page.error());
  // The page is a local about to be discarded, so its list is moved out rather than copied.
  return std::move(page->Resources);
}

base::Result<bool> KintraEndpoint::EachCatalog(const std::function<void(models::Catalog&&)>& each,
                                               const json::Select<models::Catalog>* only,
                                               json::ListParts<models::Catalog>* parts) {
  return FetchEach<models::Catalog>(*this, MakePath(kCatalogs, {}), Wrap::kLower, each,
                                    Service::kCatalogManagement, only, parts);
}

base::Result<std::string> KintraEndpoint::resolveCatalog(const std::string& catalog) {
  // No catalog is kept, and only what identifies one is read.
  NameResolution named(catalog);
  // Every listed catalog is offered, with no early stop at a first match; the choice is made by
  // CatalogID() only after the list has been read to its end.
  auto listed =
      EachCatalog([&](models::Catalog&& c) { named.Offer(c.ID, c.Label); }, &CatalogNameMembers());
  if (!listed) return base::Fail(listed.error());
  return named.CatalogID();
}

base::Result<models::Catalog> KintraEndpoint::GetCatalog(const std::string& catalog) {
  // Even an exact ID goes through the catalog list first, so this costs two requests: the list,
  // then the record itself.
  auto id = resolveCatalog(catalog);
  if (!id) return base::Fail(id.error());
  return Fetch<models::Catalog>(*this, "GET", MakePath(kCatalog, {*id}), std::nullopt, 200,
                                Wrap::kLower);
}

base::Error KintraEndpoint::CreateCatalog(const std::string& label,
                                          const std::string& resource_group_id,
                                          const std::string& short_description) {
  NewCatalog body{label, resource_group_id, short_description};
  // Creation is the one call in this group that expects 201; the others expect 200.
  return Send(*this, "POST", MakePath(kCatalogs, {}), json::Marshal(body), 201, Wrap::kLower);
}

base::Error KintraEndpoint::DeleteCatalog(const std::string& catalog) {
  auto id = resolveCatalog(catalog);
  // A failed list or an unresolved name returns here, before any DELETE is sent.
  if (!id) return id.error();
  return Send(*this, "DELETE", MakePath(kCatalog, {*id}), std::nullopt, 200, Wrap::kLower);
}

base::Error KintraEndpoint::UpdateCatalog(const models::Catalog& catalog) {
  // The ID is taken from the record as it stands, without resolveCatalog, so a label will not do
  // here. The record is also the whole request body: one read with a member selection has its
  // other members empty and is not fit to be sent back.
  return Send(*this, "PUT", MakePath(kCatalog, {catalog.ID}), json::Marshal(catalog), 200,
              Wrap::kLower);
}

base::Result<models::CatalogAccount> KintraEndpoint::GetCatalogAccount() {
  return Fetch<models::CatalogAccount>(*this, "GET", MakePath("/api/v1-beta/catalogaccount", {}),
                                       std::nullopt, 200, Wrap::kLower);
}

base::Error KintraEndpoint::SetCatalogAccount(const models::CatalogAccount& account) {
  return Send(*this, "PUT", MakePath("/api/v1-beta/catalogaccount", {}), json::Marshal(account),
              200, Wrap::kLower);
}

base::Result<models::Enterprise> KintraEndpoint::GetEnterpriseFilter(
    const std::string& enterprise_id) {
  return Fetch<models::Enterprise>(*this, "GET",
                                   MakePath("/api/v1-beta/enterprises/%s", {enterprise_id}),
                                   std::nullopt, 200, Wrap::kLower);
}

base::Error KintraEndpoint::SetEnterpriseFilter(const models::Enterprise& enterprise) {
  // The same record supplies both the path and the body, so its ID must be filled in before the
  // call.
  return Send(*this, "PUT", MakePath("/api/v1-beta/enterprises/%s", {enterprise.ID}),
              json::Marshal(enterprise), 200, Wrap::kLower);
}

base::Result<models::EnterpriseTreeNode> KintraEndpoint::GetEnterpriseInfo(
    const std::string& account_id) {
  return Fetch<models::EnterpriseTreeNode>(
      *this, "GET", MakePath("/ui/v1/enterprises?enterprise_account_id=%s", {account_id}),
      std::nullopt, 200, Wrap::kLower);
}

base::Result<models::LandingContext> KintraEndpoint::GetLandingContext() {
  return Fetch<models::LandingContext>(*this, "GET", MakePath("/ui/v1/landing/context", {}),
                                       std::nullopt, 200, Wrap::kLower);
}

base::Result<models::CatalogContext> KintraEndpoint::GetCatalogContext(const std::string& catalog) {
  auto id = resolveCatalog(catalog);
  if (!id) return base::Fail(id.error());
  return Fetch<models::CatalogContext>(*this, "GET", MakePath("/ui/v1/catalogs/%s/context", {*id}),
                                       std::nullopt, 200, Wrap::kLower);
}

namespace {

// The findings kept as records, in catalogs with their offerings attached.
class KeepingSink : public SearchSink {
 public:
  // Holds a reference, so the list must outlive the sink; Search declares its result before the
  // sink for that reason.
  explicit KeepingSink(json::List<models::Catalog>& catalogs) : catalogs_(catalogs) {}
  void Catalog(models::Catalog&& catalog) override { catalogs_.push_back(std::move(catalog)); }
  void Offering(models::Offering&& offering) override {
    // Needs a preceding Catalog() call: back() on an empty list is undefined behaviour.
    catalogs_.back().Offerings.push_back(std::move(offering));
  }
  void Truncate(std::size_t keep) override {
    auto& offerings = catalogs_.back().Offerings;
    // `keep` must not exceed the number of offerings held. With five held and keep 2, the last
    // three go and the order of the first two is unchanged.
    offerings.erase(offerings.begin() + static_cast<std::ptrdiff_t>(keep), offerings.end());
  }
  void EndCatalog() override {
    auto& offerings = catalogs_.back().Offerings;
    if (offerings.empty()) {
      // Catalog() adds the record before it is known whether an offering will follow, so one that
      // ends up with none is taken out again here.
      catalogs_.pop_back();
    } else {
      // The list grew one push at a time and now stays in the result, so spare capacity is offered
      // back.
      offerings.shrink_to_fit();
    }
  }

 private:
  json::List<models::Catalog>& catalogs_;
};

}  // namespace

SearchResult KintraEndpoint::Search(const std::string& catalog, const std::string& offering,
                                    const std::string& version,
                                    const json::Select<models::Offering>* shown) {
  SearchResult out;
  KeepingSink sink(out.Catalogs);
  // The sink writes straight into out.Catalogs, so whatever was found before or despite a failure
  // is returned beside the error.
  out.Err = Search(catalog, offering, version, shown, sink);
  return out;
}

// Works in two phases: the catalog list is read to its end, then each matching catalog gets its
// own offerings request, one after another in list order. The sink is called only in the second
// phase, so a failure of the list leaves it untouched.
base::Error KintraEndpoint::Search(const std::string& catalog, const std::string& offering,
                                   const std::string& version,
                                   const json::Select<models::Offering>* shown, SearchSink& sink) {
  // What is shown, and what matching and narrowing read.
  std::optional<json::Select<models::Offering>> read;
  // Matching and narrowing need members the caller may not have asked for, so these are added to
  // the selection. Without `shown` the optional stays empty and a null selection is passed on.
  if (shown != nullptr) read.emplace(shown->With(SearchMembers()));
  // Only the catalogs that can be part of the result are kept: the matching ones, and any the
  // service sent with offerings of their own.
  std::vector<models::Catalog> kept;
  auto listed = RequestEach<models::Catalog>(
      *this, kCatalogs,
      [&](models::Catalog&& c) {
        if (SearchMatches(c.Label, c.ID, catalog) || !c.Offerings.empty()) {
          kept.push_back(std::move(c));
        }
      },
      nullptr);
  if (!listed) return WrapError(Wrap::kLower, listed.error());
  // RequestEach can succeed with a status other than 200, which still ends the search; catalogs
  // collected so far are dropped with `kept`.
  if (listed->status_code != 200) {
    return base::Error::New(sdk::rest::UnexpectedStatus(listed->status_code).message() +
                            ". Error: " + listed->status_text);
  }
  base::Error err;
  for (models::Catalog& found : kept) {
    // The test is repeated because `kept` may also hold catalogs that do not match but came with
    // offerings. Those are passed on with what they brought, and no request is made for them.
    const bool matches = SearchMatches(found.Label, found.ID, catalog);
    // Copied before the record is moved into the sink, since the path and NarrowOffering need them
    // afterwards.
    const std::string id = found.ID, label = found.Label;
    // Taken out first so that the sink receives the catalog with an empty list; the same offerings
    // then arrive through Offering() and are not counted twice.
    std::vector<models::Offering> sent = std::move(found.Offerings);
    found.Offerings.clear();
    sink.Catalog(std::move(found));
    for (models::Offering& o : sent) sink.Offering(std::move(o));
    if (matches) {
      Path path = MakePath("/api/v1-beta/catalogs/%s/offerings", {id});
      // Starts as the path's failure, so an ID that gives no usable path is handled below like a
      // failed request. When the path is fine, this value is overwritten.
      base::Result<sdk::rest::HttpResponse> answered = base::Fail(path.error);
      if (path.error.ok()) {
        // Offerings are narrowed as they arrive; the others are never kept.
        answered = RequestEach<models::Offering>(
            *this, path.text,
            [&](models::Offering&& o) {
              if (SearchMatches(o.Label, o.ID, offering)) {
                // Narrowing comes after the match, so offerings that are not wanted cost no
                // version work, and before the hand-over, since the sink then owns the record.
                NarrowOffering(o, version, label);
                sink.Offering(std::move(o));
              }
            },
            nullptr, Service::kCatalogManagement, read ? &*read : nullptr);
      }
      // Only the last matching catalog's failure is reported, and a failed request adds none
      // of its offerings.
      err = answered ? base::Error() : answered.error();
      // Offerings may already have reached the sink when the request fails. The elements of `sent`
      // were moved from, but its size still counts them: with two sent and three arrived,
      // Truncate(2) removes just the three.
      if (!answered) sink.Truncate(sent.size());
    }
    // Called for every kept catalog, also after a failure, as this is where a sink can discard one
    // that ended empty.
    sink.EndCatalog();
  }
  return err;
}

}  // namespace plugin::resources
