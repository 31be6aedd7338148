/*
 * Fills the public part of a data set from fixed tables: global catalog entries for services,
 * software and their plans, then category documents, then published Helm offerings. SeedPublicSide
 * walks the tables in order; Entry supplies the common fields of a catalog entry and the caller
 * adds tags, prices and regions. Ids are drawn with NewID from the data set being filled and times
 * are counted from t0, not from the clock. Objects are appended by value, so each has to be
 * complete before it goes into its list.
 */
#include "sandbox/seed_global.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sandbox/offerings.h"

namespace sandbox {
namespace {

struct ServicePlanDef {
  const char* name;
  const char* display;
  // Also counts towards the price tags of the service as a whole, not just those of the plan.
  bool free;
};

struct ServiceDef {
  const char* name;
  const char* display;
  const char* description;
  const char* kind;
  std::vector<std::string> tags;
  bool active;
  // May be empty, as for the two software entries; such an entry gets the price tag "paid" and no
  // plan entries.
  std::vector<ServicePlanDef> plans;
};

struct CategoryDef {
  const char* id;
  const char* display;
  const char* description;
  std::vector<std::string> tags;
};

struct PublicDef {
  const char* name;
  const char* label;
  const char* version;
  std::vector<std::string> tags;
};

// Built on the first call and then shared by reference. The order matters: each row is dated seven
// days after the one before, so a row inserted in the middle moves the times of all later ones.
const std::vector<ServiceDef>& Services() {
  static const std::vector<ServiceDef> kServices = {
      {"cloud-object-storage",
       "Cloud Object Storage",
       "Durable storage for unstructured data.",
       "service",
       {"storage", "rc_compatible", "eu_access"},
       true,
       {{"cos-lite", "Lite", true}, {"cos-standard", "Standard", false}}},
      {"block-storage-vpc",
       "Block Storage for VPC",
       "Block volumes for virtual servers.",
       "iaas",
       {"storage", "vpc"},
       true,
       {{"block-general-purpose", "General Purpose", false}}},
      {"databases-for-postgresql",
       "Databases for PostgreSQL",
       "Managed PostgreSQL clusters.",
       "service",
       {"database", "rc_compatible", "hipaa"},
       true,
       {{"postgresql-standard", "Standard", false}}},
      {"cloudant",
       "Cloudant",
       "A scalable JSON document database.",
       "service",
       {"database", "rc_compatible"},
       true,
       {{"cloudant-lite", "Lite", true}, {"cloudant-standard", "Standard", false}}},
      {"databases-for-redis",
       "Databases for Redis",
       "Managed Redis for caching and queues.",
       "service",
       {"database"},
       true,
       {{"redis-standard", "Standard", false}}},
      {"load-balancer-vpc",
       "Load Balancer for VPC",
       "Application and network load balancers.",
       "iaas",
       {"network", "vpc"},
       true,
       {{"lb-standard", "Standard", false}}},
      {"dns-services",
       "DNS Services",
       "Private DNS for your networks.",
       "service",
       {"network", "rc_compatible"},
       true,
       {{"dns-standard", "Standard", false}}},
      {"key-protect",
       "Key Protect",
       "Keys for encrypting data at rest.",
       "service",
       {"security", "hipaa", "rc_compatible"},
       true,
       {{"key-protect-tiered", "Tiered Pricing", true}}},
      {"secrets-manager",
       "Secrets Manager",
       "Store and rotate secrets and certificates.",
       "service",
       {"security", "rc_compatible"},
       true,
       {{"secrets-trial", "Trial", true}, {"secrets-standard", "Standard", false}}},
      {"virtual-assistant",
       "Virtual Assistant",
       "Build conversational assistants.",
       "service",
       {"ai", "rc_compatible"},
       true,
       {{"assistant-lite", "Lite", true}, {"assistant-plus", "Plus", false}}},
      {"continuous-delivery",
       "Continuous Delivery",
       "Toolchains and delivery pipelines.",
       "service",
       {"dev_ops", "rc_compatible"},
       true,
       {{"cd-lite", "Lite", true}}},
      {"event-streams",
       "Event Streams",
       "Managed Kafka event streaming.",
       "service",
       {"integration", "analytics"},
       true,
       {{"event-streams-lite", "Lite", true}, {"event-streams-standard", "Standard", false}}},
      {"legacy-message-queue",
       "Legacy Message Queue",
       "Retired message queue service.",
       "service",
       {"integration"},
       false,
       {{"mq-legacy", "Legacy", false}}},
      {"wordpress-software",
       "WordPress",
       "Blog and website software for Kubernetes.",
       "software",
       {"dev_ops"},
       true,
       {}},
      {"grafana-software",
       "Grafana",
       "Dashboards for metrics and logs.",
       "software",
       {"analytics"},
       true,
       {}},
  };
  return kServices;
}

// Categories and services are tied here by nothing but equal tag strings: "network" is also on the
// load balancer and DNS entries, while no row of the other two tables carries "compute" or
// "containers".
const std::vector<CategoryDef>& Categories() {
  static const std::vector<CategoryDef> kCategories = {
      {"storage", "Storage", "Object, block and file storage.", {"storage"}},
      {"networking",
       "Networking",
       "Load balancing, DNS and connectivity.",
       {"network", "networking"}},
      {"ai", "AI", "Artificial intelligence and machine learning.", {"ai", "machine_learning"}},
      {"developer_tools",
       "Developer Tools",
       "Build, test and deliver software.",
       {"dev_ops", "developer_tools"}},
      {"databases",
       "Databases",
       "Relational, document and key-value stores.",
       {"database", "databases"}},
      {"security", "Security", "Keys, secrets and identity.", {"security"}},
      {"analytics", "Analytics", "Analyse and visualise data.", {"analytics"}},
      {"integration", "Integration", "Messaging and event streaming.", {"integration"}},
      {"compute", "Compute", "Containers and virtual servers.", {"compute", "containers"}},
  };
  return kCategories;
}

const std::vector<PublicDef>& PublicSoftware() {
  static const std::vector<PublicDef> kPublic = {
      {"bitnami-wordpress", "WordPress", "6.4.2", {"dev_ops"}},
      {"bitnami-mysql", "MySQL", "8.0.35", {"database"}},
      {"kafka-operator", "Kafka Operator", "0.38.0", {"integration", "analytics"}},
      {"minio", "MinIO Object Storage", "5.0.14", {"storage"}},
      {"tekton-pipelines", "Tekton Pipelines", "0.53.1", {"dev_ops"}},
  };
  return kPublic;
}

// Returns the entry without appending it, so callers can still change it. The ID is drawn before
// the CRN, which ends in it: a plan gets "crn:v1:orvane:public:globalcatalog::::plan:" followed by
// its own id. Updated is one day (86400 s) after Created.
models::GCobject Entry(DataSet& data, const std::string& name, const std::string& display,
                       const std::string& description, const std::string& kind, int64_t t) {
  models::GCobject entry;
  entry.Active = true;
  entry.ID = NewID(data);
  entry.CatalogCrn = "crn:v1:orvane:public:globalcatalog::::" + kind + ":" + entry.ID;
  entry.Created = At(t);
  entry.Updated = At(t + 86400);
  entry.Kind = kind;
  entry.Name = name;
  entry.OverviewUI.En.DisplayName = display;
  entry.OverviewUI.En.Description = description;
  entry.Provider.Name = "Orvane";
  // Both start as empty JSON objects rather than null; services later get "geo_tags" in Other,
  // plans leave it empty.
  entry.Metadata.UI.Urls.value = nlohmann::json::object();
  entry.Metadata.Other.value = nlohmann::json::object();
  // The lists are marked present while still empty, since some stay so: plans get no Tags, and
  // nothing here fills Children.
  entry.Tags.SetPresent();
  entry.PricingTags.SetPresent();
  entry.Children.SetPresent();
  return entry;
}

// The regions a service runs in; most run in two.
nlohmann::json Regions(std::string_view name) {
  // The braces build a JSON array even for one name, so "geo_tags" is a list in every case:
  // ["us-south"] here, not a bare string.
  if (name == "block-storage-vpc" || name == "load-balancer-vpc") return {"us-south"};
  if (name == "databases-for-redis") return {"eu-de"};
  if (name == "key-protect") return {"us-south", "eu-de", "jp-tok"};
  return {"us-south", "eu-de"};
}

}  // namespace

// A count of zero or less appends nothing but still marks the catalog present. The services get no
// plan entries and all share the same times.
void AddBenchServices(DataSet& data, int count, int64_t t0) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    char display[40];
    // Padding to five digits keeps the names in number order up to 99999: 7 gives
    // "bench-service-00007". Either prefix has 14 characters and an int at most 11, so 26 bytes
    // with the terminator fit both buffers.
    std::snprintf(name, sizeof name, "bench-service-%05d", i);
    std::snprintf(display, sizeof display, "Bench Service %05d", i);
    models::GCobject service = Entry(data, name, display, "Generated service.", "service", t0);
    service.Active = true;
    service.Tags = {"benchmark", "storage"};
    service.PricingTags = {"paid"};
    service.Provider.Name = "Orvane";
    service.Metadata.Other.value["geo_tags"] = {"us-south", "eu-de"};
    data.GlobalCatalog.push_back(std::move(service));
  }
  data.GlobalCatalog.SetPresent();
}

// Dates run forward from the past. Services start 400 days before t0 and step by 7, so the
// fifteenth is created 302 days before t0; public offerings start at 200 days and step by 20, so
// the fifth is created 120 days before t0.
void SeedPublicSide(DataSet& data, int64_t t0) {
  int64_t t = t0 - 400 * 86400;
  for (const auto& def : Services()) {
    models::GCobject service = Entry(data, def.name, def.display, def.description, def.kind, t);
    service.Active = def.active;
    // The flag is derived from the tag list, so the two cannot disagree; the tag itself stays in
    // Tags.
    service.Metadata.RcCompatible = false;
    for (const auto& tag : def.tags) {
      service.Tags.push_back(tag);
      if (tag == "rc_compatible") service.Metadata.RcCompatible = true;
    }
    bool any_free = false;
    for (const auto& plan : def.plans) any_free = any_free || plan.free;
    // Cloud Object Storage has a free and a paid plan and gets both tags; Key Protect has a single
    // free plan and gets "free"; an entry without a free plan gets "paid". The second tag goes by
    // the number of plans, not by their prices.
    service.PricingTags.push_back(any_free ? "free" : "paid");
    if (any_free && def.plans.size() > 1) service.PricingTags.push_back("paid");
    service.Metadata.Other.value["geo_tags"] = Regions(def.name);
    // A copy, not a move: the plans below still read service.ID.
    data.GlobalCatalog.push_back(service);
    for (const auto& plan : def.plans) {
      models::GCobject entry =
          Entry(data, plan.name, plan.display,
                std::string(plan.display) + " plan of " + def.display, "plan", t + 3600);
      entry.ParentID = service.ID;
      entry.Parents = {service.ID};
      entry.PricingTags.push_back(plan.free ? "free" : "paid");
      data.GlobalCatalog.push_back(entry);
    }
    t += 7 * 86400;
  }
  data.GlobalCatalog.SetPresent();

  for (const auto& def : Categories()) {
    data.Categories.push_back({{"id", def.id},
                               {"display_name", {{"en", def.display}}},
                               {"description", {{"en", def.description}}},
                               {"tags", def.tags}});
  }
  data.Categories.SetPresent();

  t = t0 - 200 * 86400;
  for (const auto& def : PublicSoftware()) {
    models::Offering offering;
    offering.ID = NewID(data);
    offering.CindralID = offering.ID;
    offering.Rev = "4-sbx";
    offering.Label = def.label;
    offering.Name = def.name;
    offering.Tags = def.tags;
    offering.ShortDescription = std::string(def.label) + ", packaged for Kubernetes.";
    offering.Created = At(t);
    offering.Updated = At(t + 86400);
    // Has to be set before the NewVersion call below, which is handed this id.
    offering.CatalogID = "orvane-public";
    offering.CatalogName = "Orvane Cloud";
    offering.Provider = "Orvane Community";
    offering.PublicPublishApproved = true;
    models::Kind kind;
    kind.ID = NewID(data);
    kind.FormatKind = "helm";
    kind.InstallKind = "helm";
    kind.TargetKind = "zup";
    kind.Created = At(t);
    kind.Updated = At(t);
    models::Version version = NewVersion(
        data, offering.CatalogID, def.version,
        "https://charts.orvane.example/" + std::string(def.name) + "-" + def.version + ".tgz",
        false, t);
    // The publishing time equals the offering's Updated, a day after creation. The state has to be
    // set before the copy into kind.Versions, as later changes to version would not reach the
    // offering.
    version.State = models::State{"public-published", At(t + 86400), "", std::nullopt};
    kind.Versions = {version};
    offering.Kinds = {kind};
    data.PublicOfferings.push_back(offering);
    t += 20 * 86400;
  }
  data.PublicOfferings.SetPresent();
}

}  // namespace sandbox
