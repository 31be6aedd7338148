#include "plugin/utils/nodes.h"

#include <gtest/gtest.h>

#include <sstream>

#include "plugin/i18n/i18n.h"
#include "plugin/utils/printers.h"
#include "plugin/utils/rich_records_fixture.h"
#include "sdk/terminal/color.h"

namespace plugin::utils {
namespace {

// An offering with every member filled, its kinds and versions telling apart what the tree
// shows: both target labels and a label for each kind of state.
models::Offering RichOffering() {
  auto o = testing::Rich<models::Offering>();
  o.Kinds[0].TargetKind = "zup";
  o.Kinds[1].TargetKind = "zorl";
  o.Kinds[0].Versions[0].State.Current = "account-published";
  o.Kinds[0].Versions[1].State.Current = "new-draft";
  o.Kinds[1].Versions[0].Version = "2.0.1";
  o.Kinds[1].Versions[1].ID = "v-other";
  return o;
}

std::string Tree(const models::Offering& offering) {
  std::ostringstream out;
  auto table = sdk::terminal::NewTable(out, {"", ""});
  PrintTree(*table, {OfferingNode(offering)});
  table->Print();
  return out.str();
}

TEST(NodesTest, TheOfferingTreeReadsAllItShows) {
  sdk::terminal::SetColorsEnabled(false);
  plugin::i18n::Init();
  const std::string whole = testing::ShownAlike(RichOffering(), OfferingNodeMembers(), Tree);
  // The fixture fills every cell the tree has.
  for (const char* shown :
       {"label text", "id text", "Kubernetes", "OpenShift", "2.0.1", "Published to account",
        "New-Draft", "catalog_id text.id text", "catalog_id text.v-other"}) {
    EXPECT_NE(whole.find(shown), std::string::npos) << shown << " in\n" << whole;
  }
}

}  // namespace
}  // namespace plugin::utils
