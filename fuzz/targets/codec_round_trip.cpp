// Every wire record's decoder and encoder: a text that decodes is encoded, decoded again and
// encoded again; both decodes must succeed and both encodings must be the same bytes.
//
// Input: byte 0 picks the record type; the rest is the JSON text.

#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/codec.h"
#include "plugin/models/account.h"
#include "plugin/models/catalog.h"
#include "plugin/models/common.h"
#include "plugin/models/context.h"
#include "plugin/models/filter.h"
#include "plugin/models/global_catalog.h"
#include "plugin/models/offering.h"
#include "plugin/models/plan.h"
#include "plugin/models/validation.h"
#include "plugin/models/version.h"
#include "sdk/configuration/models.h"

namespace fuzz {
namespace codec_round_trip_target {

// Compares the two encodings with each other and never with the input, so a text whose spacing
// differs from the encoder's is no failure, and T needs no equality operator.
template <class T>
void RoundTrip(std::string_view name, std::string_view text) {
  T first{};
  // A text the decoder refuses is a normal outcome, not a failed check.
  if (!json::Unmarshal(text, first).ok()) return;
  // Both the default style and a two-space indent start again from `first`, so neither pass
  // depends on the other.
  for (json::Style style : {json::Style{}, json::Style{.indent = 2}}) {
    const std::string encoded = json::Marshal(first, style);
    // A fresh record for each style, so that nothing is left over from an earlier decode.
    T second{};
    auto err = json::Unmarshal(encoded, second);
    // Under the default handler a failure aborts inside Check. A handler that returns brings
    // control back here, and the function must stop because `second` did not decode and is not
    // worth encoding.
    if (!Check(err.ok(), std::string(name) + ": own encoding does not decode (" + err.message() +
                             "): " + Printable(encoded))) {
      return;
    }
    const std::string again = json::Marshal(second, style);
    // Printable shows at most 200 bytes of each encoding, so two long ones that differ only
    // further on look alike in the message.
    Check(again == encoded, std::string(name) + ": encoding changed on a round trip: " +
                                Printable(encoded) + " became " + Printable(again));
  }
}

namespace m = plugin::models;
namespace c = sdk::configuration;
using RoundTripFunction = void (*)(std::string_view, std::string_view);

// Plain function pointers let instances of RoundTrip for unrelated record types share one table;
// the name serves only for failure messages.
struct RecordEntry {
  const char* name;
  RoundTripFunction run;
};

// Position matters: an input's first byte, modulo the table's length, is the index. Adding,
// removing or moving an entry can therefore make a saved input run against another record type,
// and entries past the 256th could not be reached.
constexpr RecordEntry kRecords[] = {
    {"CatalogAccount", &RoundTrip<m::CatalogAccount>},
    {"AccountGroup", &RoundTrip<m::AccountGroup>},
    {"Enterprise", &RoundTrip<m::Enterprise>},
    {"EnterpriseTreeNode", &RoundTrip<m::EnterpriseTreeNode>},
    {"Catalog", &RoundTrip<m::Catalog>},
    {"Catalogs", &RoundTrip<m::Catalogs>},
    {"FeatureBullet", &RoundTrip<m::FeatureBullet>},
    {"EnterprisePathEntryUI", &RoundTrip<m::EnterprisePathEntryUI>},
    {"LandingContext", &RoundTrip<m::LandingContext>},
    {"CatalogContext", &RoundTrip<m::CatalogContext>},
    {"FilterTerms", &RoundTrip<m::FilterTerms>},
    {"CategoryFilter", &RoundTrip<m::CategoryFilter>},
    {"IDFilter", &RoundTrip<m::IDFilter>},
    {"FilterSettings", &RoundTrip<m::FilterSettings>},
    {"AvailableFilters", &RoundTrip<m::AvailableFilters>},
    {"GCImages", &RoundTrip<m::GCImages>},
    {"GCProvider", &RoundTrip<m::GCProvider>},
    {"GCMetadataUI", &RoundTrip<m::GCMetadataUI>},
    {"GCMetadata", &RoundTrip<m::GCMetadata>},
    {"GCOverviewText", &RoundTrip<m::GCOverviewText>},
    {"GCOverviewUI", &RoundTrip<m::GCOverviewUI>},
    {"GCobject", &RoundTrip<m::GCobject>},
    {"GCSearchResult", &RoundTrip<m::GCSearchResult>},
    {"Rating", &RoundTrip<m::Rating>},
    {"Kind", &RoundTrip<m::Kind>},
    {"Offering", &RoundTrip<m::Offering>},
    {"Offerings", &RoundTrip<m::Offerings>},
    {"Deployment", &RoundTrip<m::Deployment>},
    {"Plan", &RoundTrip<m::Plan>},
    {"WorkspaceConfig", &RoundTrip<m::WorkspaceConfig>},
    {"OfferingRequestBody", &RoundTrip<m::OfferingRequestBody>},
    {"InstallTarget", &RoundTrip<m::InstallTarget>},
    {"Target", &RoundTrip<m::Target>},
    {"ValidationStatus", &RoundTrip<m::ValidationStatus>},
    {"PreinstallStatus", &RoundTrip<m::PreinstallStatus>},
    {"State", &RoundTrip<m::State>},
    {"JobInformation", &RoundTrip<m::JobInformation>},
    {"Configuration", &RoundTrip<m::Configuration>},
    {"Resource", &RoundTrip<m::Resource>},
    {"Script", &RoundTrip<m::Script>},
    {"Entitlement", &RoundTrip<m::Entitlement>},
    {"License", &RoundTrip<m::License>},
    {"Version", &RoundTrip<m::Version>},
    {"Account", &RoundTrip<c::Account>},
    {"ResourceGroup", &RoundTrip<c::ResourceGroup>},
    {"PluginRepo", &RoundTrip<c::PluginRepo>},
    {"QuotaFields", &RoundTrip<c::QuotaFields>},
    {"OrganizationFields", &RoundTrip<c::OrganizationFields>},
    {"SpaceFields", &RoundTrip<c::SpaceFields>},
};

}  // namespace codec_round_trip_target

int FuzzCodecRoundTrip(const uint8_t* data, std::size_t size) {
  namespace t = codec_round_trip_target;
  if (size == 0) return 0;
  // With 49 entries, byte 0 picks CatalogAccount and byte 50 picks AccountGroup (50 % 49 = 1). A
  // bare JSON file beginning with '{' (123) would run as Offering (123 % 49 = 25) with its brace
  // cut off.
  const auto& record = t::kRecords[data[0] % std::size(t::kRecords)];
  // The selecting byte is left out of the text, so a one-byte input tests the decoder on empty
  // text.
  record.run(record.name, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}

}  // namespace fuzz
