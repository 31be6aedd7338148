/*
 * Serves the offerings of private catalogs and the public offerings query, and turns package
 * addresses into offering and version records. HandleOfferings matches the path, finds the catalog
 * and offering, and passes references into the data set to one operation, which edits them in
 * place. An operation that alters the data sets ex.changed, and validates the request before it
 * does so. Replies with offerings go through PresentOffering, so the address shown is made for the
 * reply and not stored by it.
 */
#include "sandbox/offerings.h"

#include <re2/re2.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "sandbox/catalogs.h"

namespace sandbox {
namespace {

// A stand-in for the package digest: the service never sees the package, so the digest is
// derived from the address.
std::string FakeSha(std::string_view text) {
  // Four passes over the text, differing only in the seed mixed into the start value, give 16 hex
  // digits each: 64 in all, the length of a SHA-256 in hex. The same address gives the same
  // digest, so reloading from an unchanged address leaves Sha as it was.
  std::string out;
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    uint64_t h = 0xcbf29ce484222325ULL ^ seed;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    char part[17];
    std::snprintf(part, sizeof part, "%016" PRIx64, h);
    out += part;
  }
  return out;
}

// The hyphen is part of the match: "account-published" and "public-published" count, a bare
// "published" does not.
bool IsPublished(const models::Version& v) {
  return v.State.Current.find("-published") != std::string::npos;
}

bool IsDeprecated(const models::Version& v) {
  return v.State.Current.find("deprecated") != std::string::npos;
}

// Puts the whole list on one page, whatever its length. Limit is at least 100 and grows with the
// list: 3 offerings give a limit of 100, 250 give 250. First repeats the path and query of the
// request.
models::Offerings Page(const json::List<models::Offering>& offerings, const Exchange& ex) {
  models::Offerings page;
  for (const auto& offering : offerings)
    page.Resources.push_back(PresentOffering(offering, ex.base_url));
  page.Resources.SetPresent();
  page.TotalCount = static_cast<int32_t>(page.Resources.size());
  page.Limit = std::max<int32_t>(page.TotalCount, 100);
  page.First = ex.request.path + (ex.request.raw_query.empty() ? "" : "?" + ex.request.raw_query);
  return page;
}

// The kind new versions of a package join: the first Helm kind, else the first kind, else a
// new Helm kind for Kubernetes.
models::Kind& PackageKind(DataSet& data, models::Offering& offering, int64_t now) {
  // The result refers into offering.Kinds, so it must not be used after another kind is added to
  // the same offering.
  for (auto& kind : offering.Kinds) {
    if (kind.FormatKind == "helm") return kind;
  }
  if (!offering.Kinds.empty()) return offering.Kinds.front();
  models::Kind kind;
  kind.ID = NewID(data);
  kind.FormatKind = "helm";
  kind.InstallKind = "helm";
  kind.TargetKind = "zup";
  kind.Created = At(now);
  kind.Updated = At(now);
  offering.Kinds.push_back(std::move(kind));
  offering.Kinds.SetPresent();
  return offering.Kinds.back();
}

// Creates an offering with one draft version from a package address. The name must be new within
// this catalog only; other catalogs may hold the same one. Both refusals come before NewID is
// called, so a rejected import leaves the data set as it was.
Reply ImportOffering(Exchange& ex, models::Catalog& catalog) {
  std::string zipurl = ex.request.Query("zipurl");
  if (zipurl.empty()) return MessageReply(400, "zipurl is required");
  PackageName package = ParsePackageAddress(zipurl);
  for (const auto& existing : catalog.Offerings) {
    if (existing.Name == package.name) {
      return MessageReply(409,
                          "offering " + package.name + " already exists in catalog " + catalog.ID);
    }
  }
  models::Offering offering;
  offering.ID = NewID(ex.data);
  offering.CindralID = offering.ID;
  offering.Rev = NextRev("");
  offering.CRN = "crn:v1:orvane:public:zendel:global:a/" + ex.data.User.AccountID + ":" +
                 catalog.ID + ":offering:" + offering.ID;
  offering.Label = package.name;
  offering.Name = package.name;
  offering.Created = At(ex.now);
  offering.Updated = At(ex.now);
  offering.CatalogID = catalog.ID;
  offering.CatalogName = catalog.Label;
  offering.Provider = ex.data.User.AccountName;
  // The new offering has no kinds yet, so this adds the Helm kind. The reference points into the
  // local offering, which is why the version must go in before the offering is copied into the
  // catalog below.
  models::Kind& kind = PackageKind(ex.data, offering, ex.now);
  kind.Versions.push_back(NewVersion(ex.data, catalog.ID, package.version, zipurl,
                                     ex.request.Query("includeConfig") == "true", ex.now));
  kind.Versions.SetPresent();
  catalog.Offerings.push_back(offering);
  catalog.Offerings.SetPresent();
  ex.changed = true;
  return JSONReply(201, PresentOffering(catalog.Offerings.back(), ex.base_url));
}

// Adds a draft version to an existing offering. An explicit targetVersion wins over the version in
// the address: with targetVersion=2.0.0, "app-1.2.3.tgz" is stored as 2.0.0.
Reply ImportVersion(Exchange& ex, models::Offering& offering) {
  std::string zipurl = ex.request.Query("zipurl");
  if (zipurl.empty()) return MessageReply(400, "zipurl is required");
  std::string version = ex.request.Query("targetVersion");
  if (version.empty()) version = ParsePackageAddress(zipurl).version;
  models::Kind& kind = PackageKind(ex.data, offering, ex.now);
  // Only the chosen kind is searched, so a Terraform kind may hold the same version number as the
  // Helm kind. If PackageKind has just created the kind, it has no versions and the refusal cannot
  // follow that change.
  for (const auto& existing : kind.Versions) {
    if (existing.Version == version) {
      return MessageReply(409, "version " + version + " already exists in offering " + offering.ID);
    }
  }
  kind.Versions.push_back(NewVersion(ex.data, offering.CatalogID, version, zipurl,
                                     ex.request.Query("includeConfig") == "true", ex.now));
  kind.Versions.SetPresent();
  kind.Updated = At(ex.now);
  offering.Updated = At(ex.now);
  offering.Rev = NextRev(offering.Rev);
  ex.changed = true;
  return JSONReply(201, PresentOffering(offering, ex.base_url));
}

// Replaces the package behind a version without changing its identity. Kinds are searched in
// stored order and the first version with the target number settles the reply, be it a refusal or
// a reload.
Reply ReloadVersion(Exchange& ex, models::Offering& offering) {
  std::string zipurl = ex.request.Query("zipurl");
  if (zipurl.empty()) return MessageReply(400, "zipurl is required");
  std::string target = ex.request.Query("targetVersion");
  if (target.empty()) target = ParsePackageAddress(zipurl).version;
  for (auto& kind : offering.Kinds) {
    for (auto& version : kind.Versions) {
      if (version.Version != target) continue;
      if (IsPublished(version) || IsDeprecated(version)) {
        return MessageReply(409, "version " + target + " is " + version.State.Current +
                                     "; only draft versions can be reloaded");
      }
      // The fresh record is only a source of values. The stored version keeps its ID, locator,
      // state and creation time, so references to it still hold.
      models::Version fresh = NewVersion(ex.data, offering.CatalogID, target, zipurl,
                                         ex.request.Query("includeConfig") == "true", ex.now);
      version.TgzURL = fresh.TgzURL;
      version.Sha = fresh.Sha;
      // Without includeConfig=true the fresh configuration is empty and the stored one stays.
      if (!fresh.Configuration.empty()) version.Configuration = fresh.Configuration;
      version.Updated = At(ex.now);
      offering.Updated = At(ex.now);
      offering.Rev = NextRev(offering.Rev);
      ex.changed = true;
      return JSONReply(200, PresentOffering(offering, ex.base_url));
    }
  }
  return NotFound("version", target);
}

// Replaces an offering with the request body, apart from the fields copied from the stored one
// below. Other fields come from the body even when it leaves them out. Decoding and the id check
// come first, so a refused body changes nothing.
Reply UpdateOffering(Exchange& ex, models::Offering& stored) {
  models::Offering body;
  if (auto e = DecodeBody(ex.request, body); !e.ok()) return MessageReply(400, e.message());
  if (!body.ID.empty() && body.ID != stored.ID) {
    return MessageReply(400, "the offering id of the body does not match the path");
  }
  // Kinds, versions and plans change only through the version operations, so a body whose
  // kind list was reshaped by the caller cannot duplicate or drop them.
  body.ID = stored.ID;
  // Identity, creation time and catalog membership are taken from the stored offering, whatever
  // the body says. The revision advances from the stored one too.
  body.CindralID = stored.CindralID;
  body.Rev = NextRev(stored.Rev);
  body.Created = stored.Created;
  body.Updated = At(ex.now);
  body.CatalogID = stored.CatalogID;
  body.CatalogName = stored.CatalogName;
  body.Kinds = std::move(stored.Kinds);
  stored = std::move(body);
  ex.changed = true;
  return JSONReply(200, PresentOffering(stored, ex.base_url));
}

// The id is taken by value on purpose: the caller passes the ID of the very offering erased here,
// and the reply still needs the text afterwards.
Reply DeleteOffering(Exchange& ex, models::Catalog& catalog, std::string id) {
  auto& offerings = catalog.Offerings;
  for (auto it = offerings.begin(); it != offerings.end(); ++it) {
    if (it->ID != id) continue;
    for (const auto& kind : it->Kinds) {
      for (const auto& version : kind.Versions) {
        // Preinstall entries are keyed like a version locator, "catalog.version". They must go
        // while the offering still exists, as its versions supply the keys.
        ex.data.Preinstalls.erase(catalog.ID + "." + version.ID);
      }
    }
    // Erasing invalidates the iterator, so the function returns without continuing the loop.
    offerings.erase(it);
    ex.changed = true;
    return MessageReply(200, "offering " + id + " deleted");
  }
  return NotFound("offering", id);
}

// Drops what a digest leaves out: configuration, scripts, licences and long texts.
void Digest(models::Offering& offering) {
  offering.LongDescription.clear();
  offering.LongDescriptionI18n.reset();
  for (auto& kind : offering.Kinds) {
    for (auto& v : kind.Versions) {
      v.Configuration.clear();
      v.Install = {};
      v.PreInstall.clear();
      v.Licenses.clear();
      v.LongDescription.clear();
      v.LongDescriptionI18n.reset();
    }
  }
}

Reply PublicOfferings(Exchange& ex) {
  std::string select = ex.request.Query("select");
  json::List<models::Offering> found;
  found.SetPresent();
  if (select == "private") {
    models::Catalog* catalog = FindCatalog(ex.data, ex.request.Query("catalog"));
    if (catalog == nullptr) return NotFound("catalog", ex.request.Query("catalog"));
    found = catalog->Offerings;
  } else if (select == "public") {
    found = ex.data.PublicOfferings;
    // Private offerings with publicly published versions belong to the public catalog too.
    for (const auto& catalog : ex.data.Catalogs) {
      // Offerings and kinds are copied by value because the filtering below removes versions,
      // which must stay in the private catalog.
      for (models::Offering offering : catalog.Offerings) {
        json::List<models::Kind> kinds;
        for (models::Kind kind : offering.Kinds) {
          // Only "public-published" passes, not the other published states. The seeded
          // nginx-ingress has three versions and appears here with just 4.3.0; an offering left
          // without kinds is skipped.
          std::erase_if(kind.Versions, [](const models::Version& v) {
            return v.State.Current != "public-published";
          });
          if (!kind.Versions.empty()) kinds.push_back(std::move(kind));
        }
        if (kinds.empty()) continue;
        offering.Kinds = std::move(kinds);
        found.push_back(std::move(offering));
      }
    }
  } else {
    return MessageReply(400, "select must be public or private");
  }
  if (ex.request.Query("digest") == "true") {
    // Trims the copies in found; the stored offerings keep their full content.
    for (auto& offering : found) Digest(offering);
  }
  return JSONReply(200, Page(found, ex));
}

}  // namespace

PackageName ParsePackageAddress(std::string_view address) {
  // Query and fragment go first, so a slash or suffix inside them cannot be taken for the file
  // name. If there is no slash at all, npos + 1 wraps to 0 and the whole path is the file.
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  std::string_view file = path.substr(path.find_last_of('/') + 1);
  for (std::string_view suffix : {".tgz", ".tar.gz", ".zip"}) {
    // The suffix is compared without regard to case, and the strict size test keeps a name from
    // becoming empty: a file called just ".tgz" stays whole. At most one suffix is removed.
    if (file.size() > suffix.size() && Lower(file.substr(file.size() - suffix.size())) == suffix) {
      file.remove_suffix(suffix.size());
      break;
    }
  }
  // The lazy first group splits at the earliest hyphen that leaves a full version:
  // "redis-ha-7.0.5-draft" gives "redis-ha" and "7.0.5-draft". At least major and minor are
  // needed, so "chart-2" does not match and becomes name "chart-2", version "1.0.0".
  static const RE2 kNameVersion(R"(^(.+?)-v?(\d+\.\d+(?:\.\d+)?(?:[-+][0-9A-Za-z.+-]*)?)$)");
  PackageName package;
  if (!RE2::FullMatch(file, kNameVersion, &package.name, &package.version)) {
    package.name = std::string(file);
    package.version = "1.0.0";
  }
  // An address ending in a slash has no file name, and an offering needs a name.
  if (package.name.empty()) package.name = "offering";
  return package;
}

models::Version NewVersion(DataSet& data, const std::string& catalog_id, const std::string& version,
                           const std::string& tgz_url, bool include_config, int64_t now) {
  models::Version v;
  v.ID = NewID(data);
  v.Version = version;
  v.Sha = FakeSha(tgz_url);
  v.Created = At(now);
  v.Updated = At(now);
  v.TgzURL = tgz_url;
  v.State.Current = "draft";
  v.State.CurrentEntered = At(now);
  // Built from the new ID, so the ID must be assigned first.
  v.VersionLocator = catalog_id + "." + v.ID;
  if (include_config) {
    models::Configuration replicas;
    replicas.Key = "replicaCount";
    replicas.Type = "number";
    replicas.DefaultValue = 1.0;
    replicas.Description = "Number of replicas";
    models::Configuration tag;
    tag.Key = "image.tag";
    tag.Type = "string";
    tag.DefaultValue = version;
    tag.Description = "Container image tag";
    v.Configuration = {replicas, tag};
  }
  return v;
}

// Works on a copy because the address depends on the base URL the sandbox is serving under.
models::Offering PresentOffering(const models::Offering& offering, const std::string& base_url) {
  models::Offering shown = offering;
  shown.URL =
      base_url + "/api/v1-beta/catalogs/" + offering.CatalogID + "/offerings/" + offering.ID;
  return shown;
}

// Returning nullopt lets the router try the next handler, while a reply ends the search. An
// unknown catalog or offering id is therefore answered with 404 here, even for deeper paths that a
// later handler would match. The size tests guard the direct reads of s[3] and s[5].
std::optional<Reply> HandleOfferings(Exchange& ex) {
  const std::string& method = ex.request.method;
  const auto& s = ex.segments;
  std::vector<std::string> ids;

  if (MatchPath(s, {"api", "v1-beta", "offerings"}, ids)) {
    if (method == "GET") return PublicOfferings(ex);
    return std::nullopt;
  }
  if (s.size() < 5 || s[0] != "api" || s[1] != "v1-beta" || s[2] != "catalogs") {
    return std::nullopt;
  }
  models::Catalog* catalog = FindCatalog(ex.data, s[3]);
  if (catalog == nullptr) return NotFound("catalog", s[3]);

  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*", "offerings"}, ids)) {
    if (method != "GET") return std::nullopt;
    return JSONReply(200, Page(catalog->Offerings, ex));
  }
  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*", "import", "offerings"}, ids)) {
    if (method != "POST") return std::nullopt;
    return ImportOffering(ex, *catalog);
  }
  if (s.size() < 6 || s[4] != "offerings") return std::nullopt;
  models::Offering* offering = FindOffering(*catalog, s[5]);
  if (offering == nullptr) return NotFound("offering", s[5]);
  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*", "offerings", "*"}, ids)) {
    if (method == "GET") return JSONReply(200, PresentOffering(*offering, ex.base_url));
    if (method == "PUT") return UpdateOffering(ex, *offering);
    if (method == "DELETE") return DeleteOffering(ex, *catalog, offering->ID);
    return std::nullopt;
  }
  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*", "offerings", "*", "version"}, ids) &&
      method == "POST") {
    return ImportVersion(ex, *offering);
  }
  if (MatchPath(s, {"api", "v1-beta", "catalogs", "*", "offerings", "*", "reload"}, ids) &&
      method == "PUT") {
    return ReloadVersion(ex, *offering);
  }
  return std::nullopt;
}

}  // namespace sandbox
