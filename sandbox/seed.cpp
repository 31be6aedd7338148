/*
 * Builds the data sets the sandbox starts with: a fixed demo set, or a generated one of chosen
 * size for benchmarks. SeedAccount must come first, because Builder copies the account, its name
 * and the resource group into catalogs and offerings. Builder then nests catalogs, offerings,
 * kinds, versions and plans, each call appending to its parent and returning the stored element
 * where the next level goes. Such references last only until a sibling is added. Times are fixed
 * offsets from one constant, not from the clock.
 */
#include "sandbox/seed.h"

#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/offerings.h"
#include "sandbox/seed_global.h"

namespace sandbox {
namespace {

// 2024-06-03T09:30:00Z: the seed's "now"; every seeded time lies before it.
constexpr int64_t kT0 = 1717407000;
// Times are Unix seconds, so offsets are written as multiples of this.
constexpr int64_t kDay = 86400;

// One version to seed. The state text is stored as given and also decides whether a validation
// record is made; with_config adds both configuration entries and a preinstall script.
struct VersionDef {
  const char* version;
  const char* state;
  bool with_config = false;
};

// One plan to seed; each region listed becomes a deployment of its own.
struct PlanDef {
  const char* name;
  const char* label;
  std::vector<const char*> regions;
};

// Builds the private catalogs of the seed, handing out ids and times in order.
class Builder {
 public:
  explicit Builder(DataSet& data) : data_(data) {}

  // Appends a catalog without offerings. The result refers into data_.Catalogs, and the next
  // AddCatalog may move that element, so finish filling one catalog before adding another.
  models::Catalog& AddCatalog(const std::string& label, const std::string& description,
                              int64_t created) {
    models::Catalog catalog;
    catalog.ID = NewID(data_);
    catalog.CindralID = catalog.ID;
    catalog.Rev = "2-sbx";
    catalog.Label = label;
    catalog.ShortDescription = description;
    catalog.ResourceGroupID = data_.User.ResourceGroupID;
    catalog.CRN =
        "crn:v1:orvane:public:zendel:global:a/" + data_.User.AccountID + ":" + catalog.ID + "::";
    catalog.Created = At(created);
    catalog.Updated = At(created + 3 * kDay);
    catalog.CatalogFilters.IncludeAll = true;
    // The list stores a copy, so the fields must be complete here and the stored element, not the
    // local one, is returned.
    data_.Catalogs.push_back(catalog);
    data_.Catalogs.SetPresent();
    return data_.Catalogs.back();
  }

  // Appends an offering without kinds. The catalog must be the stored one returned by AddCatalog;
  // adding to a copy of it would leave the data set unchanged.
  models::Offering& AddOffering(models::Catalog& catalog, const std::string& name,
                                const std::string& label, std::vector<std::string> tags,
                                const std::string& description, int64_t created) {
    models::Offering offering;
    offering.ID = NewID(data_);
    offering.CindralID = offering.ID;
    offering.Rev = "5-sbx";
    // A catalog CRN ends in "::". Cutting those two characters and appending the offering part
    // turns "...:CAT::" into "...:CAT:offering:OFF", the form ImportOffering writes as well.
    offering.CRN = catalog.CRN.substr(0, catalog.CRN.size() - 2) + ":offering:" + offering.ID;
    offering.Label = label;
    offering.Name = name;
    offering.Tags = tags;
    offering.ShortDescription = description;
    offering.LongDescription = description + " Maintained by the platform team.";
    offering.OfferingDocsURL = "https://docs.orvane.example/" + name;
    offering.Rating.FourStartCount = 3;
    offering.Created = At(created);
    offering.Updated = At(created + 10 * kDay);
    offering.CatalogID = catalog.ID;
    offering.CatalogName = catalog.Label;
    offering.Provider = data_.User.AccountName;
    offering.Metadata.value = {{"source", "sandbox-seed"}};
    catalog.Offerings.push_back(offering);
    catalog.Offerings.SetPresent();
    return catalog.Offerings.back();
  }

  // Appends a kind whose install kind equals its format. The next kind added to the same offering
  // may move it, so its versions and plans should be added first.
  models::Kind& AddKind(models::Offering& offering, const std::string& format,
                        const std::string& target, int64_t created) {
    models::Kind kind;
    kind.ID = NewID(data_);
    kind.FormatKind = format;
    kind.InstallKind = format;
    kind.TargetKind = target;
    kind.Created = At(created);
    kind.Updated = At(created + kDay);
    offering.Kinds.push_back(kind);
    offering.Kinds.SetPresent();
    return offering.Kinds.back();
  }

  // Adds versions in the order given, each created 20 days after the one before. For the four of
  // redis-ha that puts the last 60 days after the first. The offering is only read, for the names
  // and addresses put into each version.
  void AddVersions(const models::Offering& offering, models::Kind& kind,
                   const std::vector<VersionDef>& defs, int64_t created) {
    int64_t t = created;
    for (const auto& def : defs) {
      // Both endings are among those ParsePackageAddress strips, so a seeded address can be read
      // back into the same name and version.
      std::string extension = kind.FormatKind == "terraform" ? ".tar.gz" : ".tgz";
      models::Version v = NewVersion(
          data_, offering.CatalogID, def.version,
          "https://charts.orvane.example/" + offering.Name + "-" + def.version + extension,
          def.with_config, t);
      std::string state = def.state;
      // NewVersion makes drafts, so the wanted state is written over it, with an entry time one
      // day after creation. The Deprecated flag is set from the same text to keep the two in step.
      v.State.Current = state;
      v.State.CurrentEntered = At(t + kDay);
      v.Deprecated = state == "deprecated";
      v.RepoURL = "https://charts.orvane.example";
      v.SourceURL = "https://git.orvane.example/platform/" + offering.Name;
      v.Install.Instructions = "Installs " + offering.Label + " " + def.version + ".";
      v.Licenses = {models::License{"Apache-2.0", "Apache License 2.0", "text/plain",
                                    "https://www.apache.org/licenses/LICENSE-2.0", ""}};
      // NewVersion has already added the configuration entries for this flag; here the version
      // gets its preinstall script too.
      if (def.with_config) {
        models::Script preinstall;
        preinstall.Instructions = "Creates the namespace and the pull secret.";
        preinstall.Script = "scripts/preinstall.sh";
        preinstall.ScriptPermission = "Manager";
        preinstall.Scope = "namespace";
        v.PreInstall = {preinstall};
      }
      // Published and deprecated versions carry a finished validation, requested an hour after
      // creation and completed ten minutes later. Drafts get none, which leaves versions in both
      // conditions to work with.
      if (state.find("-published") != std::string::npos || state == "deprecated") {
        v.Validation.Requested = At(t + 3600);
        v.Validation.Completed = At(t + 4200);
        v.Validation.State = "valid";
        v.Validation.LastOperation = "install";
        v.Validation.Target.value = {
            {"plandera", true},
            {"release_name", offering.Name},
            {"workspace_id", "us-south.workspace.seed." + v.ID.substr(0, 8)}};
      }
      kind.Versions.push_back(v);
      t += 20 * kDay;
    }
    kind.Versions.SetPresent();
  }

  // Adds plans with one deployment per region. The plan "standard" with us-south and eu-de yields
  // the deployments "standard-us-south" and "standard-eu-de". A plan draws its ID before its
  // deployments do, so reordering the definitions changes which IDs they get.
  void AddPlans(models::Kind& kind, const std::vector<PlanDef>& defs, int64_t created) {
    for (const auto& def : defs) {
      models::Plan plan;
      plan.ID = NewID(data_);
      plan.Label = def.label;
      plan.Name = def.name;
      plan.ShortDescription = std::string(def.label) + " configuration";
      plan.Created = At(created);
      plan.Updated = At(created + kDay);
      for (const char* region : def.regions) {
        models::Deployment deployment;
        deployment.ID = NewID(data_);
        deployment.Label = region;
        deployment.Name = std::string(def.name) + "-" + region;
        deployment.Created = At(created);
        deployment.Updated = At(created + kDay);
        deployment.State.Current = "published";
        plan.Deployments.push_back(deployment);
      }
      kind.Plans.push_back(plan);
    }
    kind.Plans.SetPresent();
  }

 private:
  // Held by reference: the data set must outlive the builder, and must not be replaced while
  // references handed out by it are in use.
  DataSet& data_;
};

// The five flags are positional and easy to swap: promote, Orvane approval, public approval,
// workspace, delete. The workspace flag sets both creating and reading, and updating is granted in
// all cases.
models::CatalogContext Rights(bool promote, bool orvane, bool public_publish, bool workspace,
                              bool remove) {
  models::CatalogContext rights;
  rights.CanApprovePublishOrvane = orvane;
  rights.CanApprovePublicPublish = public_publish;
  rights.CanCreateWorkspace = workspace;
  rights.CanReadWorkspace = workspace;
  rights.CanDelete = remove;
  rights.CanPromote = promote;
  rights.CanUpdate = true;
  return rights;
}

// Fills in the signed-in user, the plug-in releases, the account settings, the enterprise and the
// default rights. Later seeding reads data.User, so this runs before a Builder is used.
void SeedAccount(DataSet& data) {
  data.User = Identity{"a1b2c3d4e5f60718293a4b5c6d7e8f90",
                       "Sandbox Demo Account",
                       "5d9e0c8b7a6f4e3d2c1b0a9f8e7d6c5b",
                       "default",
                       "us-south",
                       "sam.sandbox@orvane.example",
                       "Sam Sandbox",
                       "OrvaneID-550000SBX1"};
  data.RefreshToken = "sbx-refresh-7d3b9a41c0e2";
  data.Releases = {Release{"0.7.1", "2024-01-15T10:00:00Z"},
                   Release{"0.7.2", "2024-03-20T10:00:00Z"},
                   Release{"0.7.3", "2024-06-01T10:00:00Z"}};

  data.Account.AccountFilter.IncludeAll = true;
  data.Account.CindralID = "catalogaccount-" + data.User.AccountID;
  data.Account.Rev = "3-sbx";

  // The account belongs to an enterprise, but says so only when IsEnterpriseAccount is set.
  const std::string enterprise_id = "ent-4f1a9c2e7b3d";
  const std::string engineering = "ag-engineering-01";
  const std::string platform = "ag-platform-02";
  const std::string finance = "ag-finance-03";
  models::Enterprise settings;
  settings.ID = enterprise_id;
  settings.CindralID = "enterprise-" + enterprise_id;
  settings.Rev = "1-sbx";
  settings.AccountFilters.IncludeAll = true;
  models::AccountGroup group{engineering, {}};
  // The group does not include everything; its one filter includes the provider term
  // "orvane_created". This gives the group settings that differ from those of the enterprise,
  // which includes all.
  group.AccountFilters.IncludeAll = false;
  models::CategoryFilter provider;
  provider.Include = true;
  provider.Filter = models::FilterTerms{{"orvane_created"}};
  group.AccountFilters.CategoryFilters["provider"] = provider;
  settings.AccountGroups[engineering] = group;
  // A copy is stored here and another goes into the enterprise tree below, so changes to the
  // settings belong above this line to reach both.
  data.Enterprises[enterprise_id] = settings;

  // The caller spells out the full path, from the enterprise down to the group itself.
  auto group_node = [&](const std::string& id, const std::string& name, const std::string& path) {
    models::EnterpriseTreeNode node;
    node.AccountGroup =
        plugin::enterprise::AccountGroup{id, "ea-9b8c7d6e", enterprise_id, path, name};
    node.CanManage = true;
    return node;
  };
  // The tree is built from the innermost group outwards, because each parent stores a copy of its
  // children. The account has to be in platform_node before engineering_node takes it; added
  // later, it would be missing from the tree.
  models::EnterpriseTreeNode platform_node =
      group_node(platform, "Platform Team", enterprise_id + "/" + engineering + "/" + platform);
  platform_node.Accounts = {plugin::enterprise::Account{
      data.User.AccountID, "ea-9b8c7d6e", enterprise_id,
      enterprise_id + "/" + engineering + "/" + platform, data.User.AccountName, false}};
  models::EnterpriseTreeNode engineering_node =
      group_node(engineering, "Engineering", enterprise_id + "/" + engineering);
  engineering_node.AccountGroups = {platform_node};
  models::EnterpriseTreeNode enterprise_node;
  enterprise_node.Enterprise =
      plugin::enterprise::Enterprise{enterprise_id, "ea-9b8c7d6e", "Orvane Sandbox Enterprise"};
  enterprise_node.AccountGroups = {engineering_node,
                                   group_node(finance, "Finance", enterprise_id + "/" + finance)};
  enterprise_node.Settings = settings;
  enterprise_node.CanManage = true;
  models::EnterpriseTreeNode root;
  root.Enterprises = {enterprise_node};
  data.EnterpriseTree = root;

  data.Landing.CanCreate = true;
  data.Landing.CanManageAccount = true;
  data.Landing.AccountType = "SUBSCRIPTION";
  data.Landing.IsEnterpriseAccount = false;
  // The same chain as in the tree: enterprise, Engineering, Platform Team, account. The two have
  // to be changed together.
  data.Landing.EnterprisePath = {models::EnterprisePathEntryUI{"enterprise", enterprise_id, {}},
                                 models::EnterprisePathEntryUI{"account_group", engineering, {}},
                                 models::EnterprisePathEntryUI{"account_group", platform, {}},
                                 models::EnterprisePathEntryUI{"account", data.User.AccountID, {}}};
  // Promoting, updating, deleting and workspaces are allowed, while both approvals are withheld.
  data.DefaultRights = Rights(true, false, false, true, true);
}

// Creates four catalogs that differ in rights, version states and kinds. The order of the calls is
// the order in which IDs are drawn, so a new entry in the middle shifts those after it.
void SeedCatalogs(DataSet& data) {
  Builder b(data);
  int64_t t = kT0 - 300 * kDay;

  models::Catalog& dev = b.AddCatalog("Dev Catalog", "Charts under development", t);
  // Rights are kept beside the catalog, under its ID, and not inside it.
  data.Rights[dev.ID] = Rights(true, true, true, true, true);
  models::CategoryFilter no_ai;
  // An excluding filter: the catalog includes everything, and this names the category term "ai" to
  // leave out.
  no_ai.Include = false;
  no_ai.Filter = models::FilterTerms{{"ai"}};
  dev.CatalogFilters.CategoryFilters["category"] = no_ai;
  {
    models::Offering& redis = b.AddOffering(dev, "redis-ha", "Redis HA", {"database", "cache"},
                                            "Highly available Redis with Sentinel.", t + kDay);
    models::Kind& helm = b.AddKind(redis, "helm", "zup", t + kDay);
    b.AddVersions(redis, helm,
                  {{"6.2.0", "deprecated"},
                   {"7.0.5", "account-published", true},
                   {"7.0.5-draft", "draft", true},
                   {"7.1.0", "draft"}},
                  t + kDay);
    models::Offering& vpc =
        b.AddOffering(dev, "vpc-landing-zone", "VPC Landing Zone", {"networking"},
                      "A secure VPC with subnets, gateways and flow logs.", t + 5 * kDay);
    models::Kind& terraform = b.AddKind(vpc, "terraform", "zorl", t + 5 * kDay);
    b.AddVersions(vpc, terraform, {{"2.0.0", "orvane-published"}, {"2.1.0", "draft"}},
                  t + 5 * kDay);
    b.AddPlans(terraform,
               {{"standard", "Standard", {"us-south", "eu-de"}},
                {"quickstart", "Quick Start", {"us-south"}}},
               t + 5 * kDay);
  }

  models::Catalog& prod = b.AddCatalog("Production Apps", "Approved applications", t + 30 * kDay);
  // Everything but public approval and deletion is granted here.
  data.Rights[prod.ID] = Rights(true, true, false, true, false);
  {
    models::Offering& nginx =
        b.AddOffering(prod, "nginx-ingress", "NGINX Ingress Controller", {"networking"},
                      "Ingress controller for Kubernetes clusters.", t + 31 * kDay);
    models::Kind& helm = b.AddKind(nginx, "helm", "zup", t + 31 * kDay);
    b.AddVersions(nginx, helm,
                  {{"4.1.0", "deprecated"},
                   {"4.2.1", "account-published", true},
                   {"4.3.0", "public-published"}},
                  t + 31 * kDay);
    models::Offering& postgres =
        b.AddOffering(prod, "postgres-operator", "Postgres Operator", {"database"},
                      "Operator that runs PostgreSQL clusters.", t + 40 * kDay);
    models::Kind& operator_kind = b.AddKind(postgres, "helm", "zorl", t + 40 * kDay);
    b.AddVersions(postgres, operator_kind, {{"0.9.0", "draft", true}}, t + 40 * kDay);
    // The offering gets a second kind with the same version number, 0.9.0. From here on
    // operator_kind may no longer be valid, which is why its versions are added before this call.
    models::Kind& terraform = b.AddKind(postgres, "terraform", "zorl", t + 41 * kDay);
    b.AddVersions(postgres, terraform, {{"0.9.0", "draft"}}, t + 41 * kDay);
    b.AddPlans(terraform, {{"basic", "Basic", {"us-south"}}}, t + 41 * kDay);
  }

  // The label has letters and a dash outside ASCII, so its byte length exceeds its number of
  // characters; code that cuts or pads labels by bytes shows itself here.
  models::Catalog& data_team = b.AddCatalog(
      "Équipe Données – Zürich", "Notebooks and pipelines of the data team", t + 60 * kDay);
  // The data team may not publish: the publishing commands are refused here.
  data.Rights[data_team.ID] = Rights(false, false, false, true, true);
  {
    models::Offering& jupyter =
        b.AddOffering(data_team, "jupyter-hub", "Jupyter Notebook Server", {"ai", "analytics"},
                      "Shared notebooks for data science.", t + 61 * kDay);
    models::Kind& helm = b.AddKind(jupyter, "helm", "zup", t + 61 * kDay);
    b.AddVersions(jupyter, helm, {{"2.5.1", "account-published"}, {"3.0.0", "draft", true}},
                  t + 61 * kDay);
    models::Offering& spark = b.AddOffering(data_team, "spark-pipelines", "Spark Pipelines", {},
                                            "Batch pipelines on Apache Spark.", t + 70 * kDay);
    models::Kind& helm2 = b.AddKind(spark, "helm", "zorl", t + 70 * kDay);
    b.AddVersions(spark, helm2, {{"1.2.0", "orvane-published"}}, t + 70 * kDay);
  }

  // Has no offerings and no rights entry of its own, which covers the empty list.
  b.AddCatalog("Partner Software", "Software from partners, not yet onboarded", t + 90 * kDay);
}

}  // namespace

DataSet Seed() {
  DataSet data;
  SeedAccount(data);
  SeedCatalogs(data);
  SeedPublicSide(data, kT0);
  return data;
}

// Uses the same account and public side as Seed but none of its private catalogs. One benchmark
// catalog is always made, and a count of zero simply skips its loop, so asking for 50 catalogs
// alone gives 51.
DataSet BenchDataSet(int offerings, int services, int catalogs) {
  DataSet data;
  SeedAccount(data);
  SeedPublicSide(data, kT0);
  AddBenchServices(data, services, kT0);
  Builder b(data);
  int64_t t = kT0 - 100 * kDay;
  models::Catalog& catalog = b.AddCatalog("Benchmark Catalog", "Generated for benchmarks", t);
  for (int i = 0; i < offerings; ++i) {
    // The numbers are padded to five digits so that names sort in numeric order up to 99999. A
    // seven-digit number still fits: 15 characters of prefix, 7 digits and the terminator take 23
    // of 32 bytes.
    char name[32];
    char label[40];
    std::snprintf(name, sizeof name, "bench-offering-%05d", i);
    std::snprintf(label, sizeof label, "Bench Offering %05d", i);
    models::Offering& offering =
        b.AddOffering(catalog, name, label, {"dev_ops"}, "Generated offering.", t);
    models::Kind& kind = b.AddKind(offering, "helm", "zup", t);
    // One version each in published, deprecated and draft state, created 0, 20 and 40 days after
    // t. With the offering and its kind that makes five IDs per round, so 1000 offerings draw
    // 5000.
    b.AddVersions(offering, kind,
                  {{"1.0.0", "account-published"}, {"1.1.0", "deprecated"}, {"2.0.0", "draft"}}, t);
  }
  // Added last: a new catalog may move the benchmark catalog that `catalog` refers to.
  for (int i = 0; i < catalogs; ++i) {
    char label[32];
    std::snprintf(label, sizeof label, "Bench Catalog %05d", i);
    // Creation times are one second apart, so sorting by time gives a definite order.
    b.AddCatalog(label, "Generated for benchmarks", t + i);
  }
  return data;
}

}  // namespace sandbox
