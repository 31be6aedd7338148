/*
 * Maps catalog records onto tree rows, with each builder filling its own cells and calling the
 * builder one level down for its children. An offering can be drawn by kinds and versions or by
 * plans and deployments, and CatalogNode applies one choice to all its offerings. The catalog id
 * is passed down from the offering because a version's locator needs it. Cells are matched to
 * columns by position.
 */
#include "plugin/utils/nodes.h"

#include "plugin/i18n/i18n.h"

namespace plugin::utils {

using plugin::i18n::T;

std::string TitleCase(const std::string& text) {
  std::string out = text;
  bool word_start = true;
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to UTF-8 letters and count as inside a word, so "élan vital"
    // becomes "élan Vital", not "éLan Vital". The underscore joins as well: "in_progress" becomes
    // "In_progress".
    bool inside = std::isalnum(u) || c == '_' || u >= 0x80;
    if (word_start && u < 0x80 && std::islower(u)) c = static_cast<char>(std::toupper(u));
    word_start = !inside;
  }
  return out;
}

std::string StateLabel(const std::string& state) {
  if (state == "orvane-published") return T("Published to Orvaners");
  if (state == "public-published") return T("Published to public");
  if (state == "account-published") return T("Published to account");
  return TitleCase(state);
}

Node DeploymentNode(const models::Deployment& deployment) {
  return Node{{deployment.Label, "", T("True")}, {}};
}

Node PlanNode(const models::Plan& plan) {
  Node node{{plan.Label, "", ""}, {}};
  for (const auto& d : plan.Deployments) node.Children.push_back(DeploymentNode(d));
  return node;
}

Node VersionNode(const models::Version& version, const std::string& catalog_id) {
  return Node{
      {version.Version, "", StateLabel(version.State.Current), catalog_id + "." + version.ID}, {}};
}

// A target kind other than these two leaves the label empty, but the row and its versions are
// still shown.
Node KindNode(const models::Kind& kind, const std::string& catalog_id) {
  std::string target;
  if (kind.TargetKind == "zup") {
    target = T("Kubernetes");
  } else if (kind.TargetKind == "zorl") {
    target = T("OpenShift");
  }
  Node node{{target}, {}};
  for (const auto& v : kind.Versions) node.Children.push_back(VersionNode(v, catalog_id));
  return node;
}

Node OfferingNode(const models::Offering& offering) {
  Node node{{offering.Label, offering.ID}, {}};
  for (const auto& k : offering.Kinds) node.Children.push_back(KindNode(k, offering.CatalogID));
  return node;
}

// Has to cover what OfferingNode, KindNode and VersionNode read. Plans are left out because only
// ReferenceNode uses them.
const json::Select<models::Offering>& OfferingNodeMembers() {
  using models::Kind;
  using models::Offering;
  using models::State;
  using models::Version;
  static const json::Select<Offering> kMembers{
      json::KeyPath<&Offering::ID>(),
      json::KeyPath<&Offering::Label>(),
      json::KeyPath<&Offering::CatalogID>(),
      json::KeyPath<&Offering::Kinds, &Kind::TargetKind>(),
      json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::Version>(),
      json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::ID>(),
      json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::State, &State::Current>()};
  return kMembers;
}

// Kinds get no row of their own here: two kinds with 2 and 3 plans give five children.
Node ReferenceNode(const models::Offering& offering) {
  Node node{{offering.Label, offering.ID, ""}, {}};
  for (const auto& k : offering.Kinds) {
    for (const auto& p : k.Plans) node.Children.push_back(PlanNode(p));
  }
  return node;
}

Node CatalogNode(const models::Catalog& catalog, bool references) {
  Node node{{catalog.Label}, {}};
  for (const auto& o : catalog.Offerings) {
    node.Children.push_back(references ? ReferenceNode(o) : OfferingNode(o));
  }
  return node;
}

}  // namespace plugin::utils
